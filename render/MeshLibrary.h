#pragma once
// The primitives uploaded to the GPU once, one vertex array each.

#include "platform/view/Rendering.h"

#include <array>

namespace Render {

struct GpuMesh {
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    int indexCount = 0;
};

class MeshLibrary {
public:
    MeshLibrary() = default;
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    void Upload();
    const GpuMesh& Get(Platform::Primitive primitive) const {
        return meshes_[static_cast<size_t>(primitive)];
    }

private:
    std::array<GpuMesh, 5> meshes_{};
};

} // namespace Render
