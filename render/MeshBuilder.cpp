/*
 * Builds the vertices and indices of a primitive on the CPU, from flat quads or from profiles
 * swept around the Y axis. Both go through AddTriangle, which reads the vertex normals to settle
 * the winding, so vertices must be added with their normals before their triangles. Once the shape
 * is complete, AverageHullNormals fills in the outline's normals, which are zero until then.
 */
#include "render/MeshBuilder.h"

#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/constants.hpp>

namespace Render {

namespace {

constexpr int kSegments = 32;

// One point of a profile swept around the Y axis: distance from the axis, height, and the
// surface normal in the (out, up) plane.
struct ProfilePoint {
    float radius, y;
    glm::vec2 normal;
};

void AddTriangle(MeshData& mesh, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    const glm::vec3 pa = mesh.vertices[a].position, pb = mesh.vertices[b].position,
                    pc = mesh.vertices[c].position;
    const glm::vec3 cross = glm::cross(pb - pa, pc - pa);
    if (glm::dot(cross, cross) < 1e-12f) return; // the pole of a sweep
    const glm::vec3 outward = mesh.vertices[a].normal + mesh.vertices[b].normal + mesh.vertices[c].normal;
    // Callers may give the corners in either order: a cross product against the normals swaps two
    // of them. The Plane's u x v points down, for example, so both its triangles are turned.
    if (glm::dot(cross, outward) < 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

void Sweep(MeshData& mesh, const std::vector<ProfilePoint>& profile) {
    const auto first = static_cast<std::uint16_t>(mesh.vertices.size());
    for (const ProfilePoint& p : profile) {
        // The last vertex repeats the first position, so a ring has 33 vertices and the seam needs
        // no index wrap.
        for (int s = 0; s <= kSegments; ++s) {
            const float angle = 2.0f * glm::pi<float>() * static_cast<float>(s) / kSegments;
            const glm::vec3 dir{std::cos(angle), 0.0f, std::sin(angle)};
            mesh.vertices.push_back({dir * p.radius + glm::vec3(0, p.y, 0),
                                     glm::normalize(dir * p.normal.x + glm::vec3(0, p.normal.y, 0)),
                                     {}});
        }
    }
    const int row = kSegments + 1;
    for (size_t r = 0; r + 1 < profile.size(); ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // With first 0, r 1 and s 2 the corners are 35, 36, 68 and 69. Indices are 16 bits
            // wide; the largest mesh here, the capsule, has 26 rings of 33 vertices, or 858.
            const auto a = static_cast<std::uint16_t>(first + r * row + s);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + row);
            const auto d = static_cast<std::uint16_t>(c + 1);
            AddTriangle(mesh, a, b, d);
            AddTriangle(mesh, a, d, c);
        }
    }
}

// A round cap of radius 0.5 around height `center`, from the pole (`up` = +1 or -1) to the equator.
std::vector<ProfilePoint> HalfSphere(float center, float up) {
    std::vector<ProfilePoint> points;
    const int rings = 12;
    for (int i = 0; i <= rings; ++i) {
        const float phi = 0.5f * glm::pi<float>() * static_cast<float>(i) / rings;
        const glm::vec2 n{std::sin(phi), up * std::cos(phi)};
        points.push_back({0.5f * n.x, center + 0.5f * n.y, n});
    }
    return points;
}

void AddQuad(MeshData& mesh, glm::vec3 center, glm::vec3 u, glm::vec3 v, glm::vec3 normal) {
    const auto first = static_cast<std::uint16_t>(mesh.vertices.size());
    for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
        mesh.vertices.push_back({center + u * c.x + v * c.y, normal, {}});
    AddTriangle(mesh, first, first + 1, first + 2);
    AddTriangle(mesh, first, first + 2, first + 3);
}

// Gives vertices that share a position one hull normal, so the outline doesn't split at hard
// edges. At the box corner (0.5, 0.5, 0.5) three normals sum to (1, 1, 1), and each vertex gets
// about (0.58, 0.58, 0.58).
void AverageHullNormals(MeshData& mesh) {
    std::map<std::tuple<int, int, int>, glm::vec3> sums;
    auto key = [](glm::vec3 p) {
        // Rounding to thousandths lets positions that differ by float error, as at a sweep's seam,
        // meet under one key.
        const glm::ivec3 q = glm::ivec3(glm::round(p * 1000.0f));
        return std::make_tuple(q.x, q.y, q.z);
    };
    for (const MeshVertex& v : mesh.vertices)
        sums[key(v.position)] += v.normal;
    for (MeshVertex& v : mesh.vertices) {
        const glm::vec3 sum = sums[key(v.position)];
        v.hullNormal = glm::dot(sum, sum) > 1e-8f ? glm::normalize(sum) : v.normal;
    }
}

} // namespace

MeshData BuildMesh(Platform::Primitive primitive) {
    using Platform::Primitive;
    MeshData mesh;
    switch (primitive) {
    case Primitive::Box:
        for (int axis = 0; axis < 3; ++axis) {
            for (float side : {-1.0f, 1.0f}) {
                glm::vec3 n{0.0f}, u{0.0f}, v{0.0f};
                n[axis] = side;
                u[(axis + 1) % 3] = 0.5f;
                v[(axis + 2) % 3] = 0.5f;
                AddQuad(mesh, n * 0.5f, u, v, n);
            }
        }
        break;
    case Primitive::Plane:
        AddQuad(mesh, glm::vec3(0.0f), glm::vec3(5, 0, 0), glm::vec3(0, 0, 5), glm::vec3(0, 1, 0));
        break;
    case Primitive::Sphere: {
        std::vector<ProfilePoint> profile = HalfSphere(0.0f, 1.0f);
        std::vector<ProfilePoint> lower = HalfSphere(0.0f, -1.0f);
        // Reversed to run from equator to pole; the + 1 drops the equator the upper half already
        // has.
        profile.insert(profile.end(), lower.rbegin() + 1, lower.rend());
        Sweep(mesh, profile);
        break;
    }
    case Primitive::Capsule: {
        std::vector<ProfilePoint> profile = HalfSphere(0.5f, 1.0f);
        std::vector<ProfilePoint> lower = HalfSphere(-0.5f, -1.0f);
        // Both equators stay, at 0.5 and -0.5: the strip between them is the straight wall.
        profile.insert(profile.end(), lower.rbegin(), lower.rend());
        Sweep(mesh, profile);
        break;
    }
    case Primitive::Cylinder:
        // Three separate sweeps, so each rim has its own vertices for cap and wall and shades as a
        // hard edge.
        Sweep(mesh, {{0.0f, 1.0f, {0, 1}}, {0.5f, 1.0f, {0, 1}}});
        Sweep(mesh, {{0.5f, 1.0f, {1, 0}}, {0.5f, -1.0f, {1, 0}}});
        Sweep(mesh, {{0.5f, -1.0f, {0, -1}}, {0.0f, -1.0f, {0, -1}}});
        break;
    }
    AverageHullNormals(mesh);
    return mesh;
}

} // namespace Render
