/*
 * Builds each primitive once, copies it into GPU buffers and deletes those with the library.
 * Uploading and deleting both need the GL context current.
 */
#include "render/MeshLibrary.h"

#include "render/Gl.h"
#include "render/MeshBuilder.h"

#include <cstddef>

namespace Render {

MeshLibrary::~MeshLibrary() {
    for (GpuMesh& m : meshes_) {
        if (!m.vertexArray) continue;
        glDeleteVertexArrays(1, &m.vertexArray);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
}

void MeshLibrary::Upload() {
    for (size_t i = 0; i < meshes_.size(); ++i) {
        // The slot number is the Primitive's value, which is how Get finds the mesh again.
        const MeshData data = BuildMesh(static_cast<Platform::Primitive>(i));
        GpuMesh& m = meshes_[i];
        glGenVertexArrays(1, &m.vertexArray);
        glGenBuffers(1, &m.vertexBuffer);
        glGenBuffers(1, &m.indexBuffer);
        glBindVertexArray(m.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        // The vertex array records this binding, so a draw needs just the vertex array bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        const size_t offsets[] = {offsetof(MeshVertex, position), offsetof(MeshVertex, normal),
                                  offsetof(MeshVertex, hullNormal)};
        // Locations 0, 1 and 2 match the position, normal and hull normal inputs of the mesh
        // shaders.
        for (GLuint a = 0; a < 3; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsets[a]));
        }
        m.indexCount = static_cast<int>(data.indices.size());
    }
    // Unbound so that later index buffer bindings don't change the last mesh.
    glBindVertexArray(0);
}

} // namespace Render
