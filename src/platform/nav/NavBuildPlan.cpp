#include "platform/nav/NavBuildPlan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/glm.hpp>

namespace Platform {

namespace {

constexpr int kVertsPerPoly = 6;
constexpr int kMaxCells = 4096; // along each side of the one tile: 800 m at the default cell size

std::array<glm::vec3, 8> Corners(const NavBox& box) {
    std::array<glm::vec3, 8> corners;
    const glm::vec3 half = box.size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        corners[i] = box.center + box.rotation * (sign * half);
    }
    return corners;
}

// Appends the twelve triangles of a box, each wound so that its normal points out of the box, as
// the slope test expects.
void AppendBox(const NavBox& box, std::vector<float>& verts, std::vector<int>& tris) {
    const auto corners = Corners(box);
    const int first = static_cast<int>(verts.size() / 3);
    for (const glm::vec3& c : corners)
        verts.insert(verts.end(), {c.x, c.y, c.z});
    // Each face as four corner indices around it; the corner bits are x=1, y=2, z=4.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& face : kFaces) {
        glm::vec3 faceCenter(0.0f);
        for (int k : face)
            faceCenter += corners[k] * 0.25f;
        const glm::vec3 outward = faceCenter - box.center;
        for (int t = 0; t < 2; ++t) {
            int a = face[0], b = face[1 + t], c = face[2 + t];
            const glm::vec3 n = glm::cross(corners[b] - corners[a], corners[c] - corners[a]);
            if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
            tris.insert(tris.end(), {first + a, first + b, first + c});
        }
    }
}

// The outline of a box seen from above: the convex hull of its corners on the ground plane,
// counter-clockwise, as Recast's area marking takes it (x, y, z per point).
int Footprint(const NavBox& box, float* out) {
    auto corners = Corners(box);
    std::sort(corners.begin(), corners.end(),
              [](const glm::vec3& a, const glm::vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    auto turn = [](const glm::vec3& o, const glm::vec3& a, const glm::vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::array<glm::vec3, 16> hull;
    int n = 0;
    for (int i = 0; i < 8; ++i) { // lower chain
        while (n >= 2 && turn(hull[n - 2], hull[n - 1], corners[i]) <= 0.0f)
            --n;
        hull[n++] = corners[i];
    }
    for (int i = 6, lower = n + 1; i >= 0; --i) { // upper chain
        while (n >= lower && turn(hull[n - 2], hull[n - 1], corners[i]) <= 0.0f)
            --n;
        hull[n++] = corners[i];
    }
    --n; // the last point repeats the first
    for (int i = 0; i < n; ++i) {
        out[i * 3 + 0] = hull[i].x;
        out[i * 3 + 1] = hull[i].y;
        out[i * 3 + 2] = hull[i].z;
    }
    return n;
}

bool Fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}

} // namespace

bool PlanNavBuild(const NavMeshSource& source, const NavBuildSettings& settings, NavBuildPlan& plan,
                  std::string* error) {
    const float cs = settings.cellSize, ch = settings.cellHeight;
    if (!(cs > 0.0f) || !(ch > 0.0f)) return Fail(error, "cell size and cell height must be positive");
    if (source.ground.empty()) return Fail(error, "no ground to walk on");

    for (const NavBox& box : source.ground)
        AppendBox(box, plan.verts, plan.tris);
    plan.vertCount = static_cast<int>(plan.verts.size() / 3);
    plan.triCount = static_cast<int>(plan.tris.size() / 3);

    plan.cs = cs;
    plan.ch = ch;
    plan.walkableSlopeAngle = settings.agentMaxSlope;
    plan.walkableHeight = std::max(3, static_cast<int>(std::ceil(settings.agentHeight / ch)));
    plan.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / ch + 1e-3f));
    plan.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
    plan.maxEdgeLen = static_cast<int>(12.0f / cs);
    plan.maxSimplificationError = 1.3f;                                   // cells
    plan.minRegionArea = static_cast<int>(std::ceil(1.0f / (cs * cs)));   // islands under 1 m2 go
    plan.mergeRegionArea = static_cast<int>(std::ceil(8.0f / (cs * cs))); // regions under 8 m2 merge
    plan.maxVertsPerPoly = kVertsPerPoly;
    plan.detailSampleDist = std::max(0.9f, cs * 6.0f);
    plan.detailSampleMaxError = ch;
    for (int axis = 0; axis < 3; ++axis) {
        plan.bmin[axis] = plan.verts[axis];
        plan.bmax[axis] = plan.verts[axis];
    }
    for (int i = 1; i < plan.vertCount; ++i)
        for (int axis = 0; axis < 3; ++axis) {
            plan.bmin[axis] = std::min(plan.bmin[axis], plan.verts[i * 3 + axis]);
            plan.bmax[axis] = std::max(plan.bmax[axis], plan.verts[i * 3 + axis]);
        }
    for (int axis : {0, 2}) { // a cell of margin round the ground
        plan.bmin[axis] -= cs;
        plan.bmax[axis] += cs;
    }
    // Recast puts a walkable surface on the top of the voxel column that holds it. The floor of
    // the field is set so that the first ground's top lies halfway up a voxel, whose top is then
    // half a voxel above the ground whatever the rounding; the mesh is lowered by that half after.
    float top0 = -1e30f;
    for (const glm::vec3& c : Corners(source.ground.front()))
        top0 = std::max(top0, c.y);
    plan.bmin[1] = top0 - ch * (std::ceil((top0 - plan.bmin[1]) / ch) + 1.5f);
    plan.bmax[1] += ch * 2.0f;
    plan.width = static_cast<int>((plan.bmax[0] - plan.bmin[0]) / cs + 0.5f);
    plan.height = static_cast<int>((plan.bmax[2] - plan.bmin[2]) / cs + 0.5f);
    if (plan.width > kMaxCells || plan.height > kMaxCells)
        return Fail(error, "the ground is too large for its cell size");
    plan.lower = ch * 0.5f;

    // Obstacles cut their footprint out of the ground before the erosion, so walkable space keeps
    // an agent's radius from them. Ground from an agent's height below an obstacle up to its top
    // is cut: an agent fits neither under nor through it.
    for (const NavBox& box : source.obstacles) {
        NavOutline outline;
        outline.count = Footprint(box, outline.points);
        if (outline.count < 3) continue;
        float low = 1e30f, high = -1e30f;
        for (const glm::vec3& c : Corners(box)) {
            low = std::min(low, c.y);
            high = std::max(high, c.y);
        }
        outline.low = low - settings.agentHeight;
        outline.high = high + ch;
        plan.obstacles.push_back(outline);
    }
    return true;
}

} // namespace Platform
