#pragma once
// A walkable surface for agents, built on Recast/Detour from simple solids: ground boxes whose
// upward faces agents walk on, and obstacle boxes and cylinders that they walk around. The mesh
// knows nothing about scene objects; NavMeshSurface feeds it from the scene.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace Platform {

// An oriented box in world space: full size along its own axes.
struct NavBox {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// An upright cylinder standing on `base`.
struct NavCylinder {
    glm::vec3 base{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
};

// The surface lies exactly on the first ground box's top; other grounds at other heights come
// within half a cell height of theirs.
struct NavMeshSource {
    std::vector<NavBox> ground; // a plane is a box of height 0
    std::vector<NavBox> obstacles;
    std::vector<NavCylinder> cylinders;
};

struct NavBuildSettings {
    float cellSize = 0.2f;       // voxel size on the ground plane; the mesh follows walls to about this
    float cellHeight = 0.1f;     // voxel size upward
    float agentRadius = 0.5f;    // walkable space keeps this far from walls and obstacles
    float agentHeight = 2.0f;    // clearance needed under anything overhead
    float agentMaxClimb = 0.4f;  // steps up to this height are walkable
    float agentMaxSlope = 45.0f; // degrees
};

enum class NavPathStatus { None, Partial, Complete };

struct NavRayHit {
    glm::vec3 point{0.0f};  // where the wall stops the ray, on the mesh
    glm::vec3 normal{0.0f}; // of the wall, on the ground plane
    float fraction = 0.0f;  // of the way from start to end
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the current mesh. False, with the reason in `error`, when nothing walkable comes out;
    // the mesh is then empty and every query finds nothing.
    [[nodiscard]] bool Build(const NavMeshSource& source, const NavBuildSettings& settings,
                             std::string* error = nullptr);
    [[nodiscard]] bool IsBuilt() const { return mesh_ != nullptr; }
    int PolygonCount() const { return polygons_; }
    const NavBuildSettings& settings() const { return settings_; }
    glm::vec3 boundsMin() const { return boundsMin_; }
    glm::vec3 boundsMax() const { return boundsMax_; }

    // The point of the mesh nearest to `point`, searched within `halfExtents` of it.
    [[nodiscard]] std::optional<glm::vec3> NearestPoint(const glm::vec3& point,
                                                        const glm::vec3& halfExtents) const;
    // The same, searched near `point` first, then over the whole mesh.
    [[nodiscard]] std::optional<glm::vec3> NearestPoint(const glm::vec3& point) const;
    // Corners of the shortest path over the mesh, both ends included. Partial when `to` cannot be
    // reached: the path then ends at the reachable point nearest to it.
    NavPathStatus FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;
    // Walks the straight line from `from` (taken to its nearest point) toward `to` over the mesh;
    // a hit when an edge of the mesh stops it.
    [[nodiscard]] std::optional<NavRayHit> Raycast(const glm::vec3& from, const glm::vec3& to) const;

private:
    friend class NavCrowd;
    using PolyRef = std::uint32_t; // Detour's default 32-bit polygon references
    PolyRef Nearest(const glm::vec3& point, glm::vec3* nearest) const;
    PolyRef Nearest(const glm::vec3& point, const glm::vec3& halfExtents, glm::vec3* nearest) const;
    // The same answer, found at once when `point` stands over the polygon `hint` within climbing
    // height (as a followed target stays over its polygon from frame to frame); `overHint` tells
    // whether it did.
    PolyRef Nearest(PolyRef hint, const glm::vec3& point, glm::vec3* nearest, bool* overHint = nullptr) const;
    void Clear();

    struct DetourFree {
        void operator()(dtNavMesh* mesh) const;
        void operator()(dtNavMeshQuery* query) const;
    };
    std::unique_ptr<dtNavMesh, DetourFree> mesh_;
    std::unique_ptr<dtNavMeshQuery, DetourFree> query_; // holds search state: queries are not reentrant
    std::unique_ptr<dtQueryFilter> filter_;
    NavBuildSettings settings_;
    int polygons_ = 0;
    // Per polygon of the mesh's one tile, the height it lies at when it lies level, else NaN.
    std::vector<float> levelHeights_;
    glm::vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
};

} // namespace Platform
