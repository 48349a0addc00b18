// The browser's NavMesh: the same build plan and queries as on the desktop, carried out by the
// page's Recast/Detour module (web/navigation.js). The mesh lives there under a handle.

#include "platform/nav/NavMesh.h"

#include "platform/nav/NavBuildPlan.h"
#include "platform/nav/web/NavHandles.h"

#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <glm/glm.hpp>

// The plan's numbers in the order below; `out` brings the agent's height, radius and climb and
// takes the polygon count and the bounds.
// clang-format off
EM_JS(int, RanksNavBuild,
      (const float* verts, int vertFloats, const int* tris, int triInts, const float* numbers,
       const float* outlines, int outlineCount, const float* cylinders, int cylinderCount, float* out), {
          const f = (ptr, n) => Array.from(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + n));
          const n = f(numbers, 22);
          const plan = {
              verts : f(verts, vertFloats),
              tris : Array.from(HEAP32.subarray(tris >> 2, (tris >> 2) + triInts)),
              cs : n[0], ch : n[1], walkableSlopeAngle : n[2], walkableHeight : n[3], walkableClimb : n[4],
              walkableRadius : n[5], maxEdgeLen : n[6], maxSimplificationError : n[7], minRegionArea : n[8],
              mergeRegionArea : n[9], maxVertsPerPoly : n[10], detailSampleDist : n[11],
              detailSampleMaxError : n[12], bmin : n.slice(13, 16), bmax : n.slice(16, 19),
              width : n[19], height : n[20], lower : n[21],
              agentHeight : HEAPF32[(out >> 2) + 0], agentRadius : HEAPF32[(out >> 2) + 1],
              agentMaxClimb : HEAPF32[(out >> 2) + 2], obstacles : [], cylinders : []
          };
          for (let i = 0; i < outlineCount; ++i) {
              // Each outline has a fixed stride of 51 floats: count, low, high, then room for 48
              // point values, so outline 2 starts 408 bytes in. The slice keeps the first count *
              // 3 values and drops the rest. Build packs with the same stride, and the two must
              // change together.
              const o = f(outlines + i * 51 * 4, 51);
              plan.obstacles.push({count : o[0], low : o[1], high : o[2], points : o.slice(3, 3 + o[0] * 3)});
          }
          for (let i = 0; i < cylinderCount; ++i) {
              // Five floats a cylinder, in the order Build packs them: base x, y, z, radius,
              // height.
              const c = f(cylinders + i * 5 * 4, 5);
              plan.cylinders.push({base : [ c[0], c[1], c[2] ], radius : c[3], height : c[4]});
          }
          const built = RanksNavigation.build(plan);
          if (built.error) return -built.error;
          HEAPF32[(out >> 2) + 0] = built.polygons;
          for (let i = 0; i < 3; ++i) {
              // These slots overlap the agent's sizes that came in through `out`, which is why the
              // plan copies those before anything is written back.
              HEAPF32[(out >> 2) + 1 + i] = built.bmin[i];
              HEAPF32[(out >> 2) + 4 + i] = built.bmax[i];
          }
          return built.handle;
      });

EM_JS(void, RanksNavFreeMesh, (int mesh), { RanksNavigation.freeMesh(mesh); });

// Returns 0 when the module finds no polygon, and then leaves `out` unwritten, so callers test the
// reference before they read the point.
EM_JS(unsigned, RanksNavNearest, (int mesh, const float* query, float* out), {
    const q = HEAPF32.subarray(query >> 2, (query >> 2) + 6);
    const p = [ 0, 0, 0 ];
    const ref = RanksNavigation.nearest(mesh, [ q[0], q[1], q[2] ], [ q[3], q[4], q[5] ], p);
    if (ref) HEAPF32.set(p, out >> 2);
    return ref;
});

// References are unsigned, but wasm hands integers to JavaScript as signed ones; `>>> 0` turns a
// reference with its top bit set back from a negative number. `out` is written only when the
// result is 1.
EM_JS(int, RanksNavStandsOver, (int mesh, unsigned ref, const float* pos, float* out), {
    const q = HEAPF32.subarray(pos >> 2, (pos >> 2) + 3);
    const p = [ 0, 0, 0 ];
    if (!RanksNavigation.standsOver(mesh, ref >>> 0, [ q[0], q[1], q[2] ], p)) return 0;
    HEAPF32.set(p, out >> 2);
    return 1;
});

// Writes up to `maxCorners` corners to `out`; the count in the high bits, the status in the low two.
EM_JS(int, RanksNavFindPath,
      (int mesh, unsigned startRef, unsigned endRef, const float* ends, float* out, int maxCorners), {
          const e = HEAPF32.subarray(ends >> 2, (ends >> 2) + 6);
          const found = RanksNavigation.findPath(mesh, startRef >>> 0, endRef >>> 0, [ e[0], e[1], e[2] ],
                                                 [ e[3], e[4], e[5] ], maxCorners);
          const count = Math.min(found.corners.length / 3, maxCorners);
          HEAPF32.set(found.corners.slice(0, count * 3), out >> 2);
          return count * 4 + found.status;
      });

// t, normal, and the height of the polygon where the walk stopped at the hit point (out[4],
// with out[5] = 1 when known). False when the query failed.
EM_JS(int, RanksNavRaycast, (int mesh, unsigned startRef, const float* ends, float* out), {
    const e = HEAPF32.subarray(ends >> 2, (ends >> 2) + 6);
    const start = [ e[0], e[1], e[2] ], end = [ e[3], e[4], e[5] ];
    const hit = RanksNavigation.raycast(mesh, startRef >>> 0, start, end);
    if (!hit) return 0;
    const o = out >> 2;
    HEAPF32[o] = hit.t;
    HEAPF32.set(hit.normal, o + 1);
    HEAPF32[o + 5] = 0;
    if (hit.t <= 1 && hit.lastRef) {
        // The hit in world space, by interpolation: from x = 2 to x = 10 with t = 0.25 gives x =
        // 4. The height is then asked of the polygon where the walk ended, at this point.
        const point = start.map((s, i) => s + (end[i] - s) * hit.t);
        const y = RanksNavigation.polyHeight(mesh, hit.lastRef, point);
        // Without a height, out[5] keeps the 0 set above and out[4] stays unwritten, so Raycast
        // must look at out[5] first.
        if (y !== null) {
            HEAPF32[o + 4] = y;
            HEAPF32[o + 5] = 1;
        }
    }
    return 1;
});
// clang-format on

namespace Platform {

namespace {
// Here it limits the corners of a path: FindPath sizes its buffer from it, 256 * 3 = 768 floats,
// and passes the same number as the limit for writing.
constexpr int kMaxPathPolys = 256;
} // namespace

// Deleting the C++ object does not reach the page's side, so the mesh there is freed by its handle
// first. Handle 0 stands for no mesh.
void NavMesh::DetourFree::operator()(dtNavMesh* mesh) const {
    if (mesh->handle) RanksNavFreeMesh(mesh->handle);
    delete mesh;
}
// The query holds no handle, so nothing has to be released in the page.
void NavMesh::DetourFree::operator()(dtNavMeshQuery* query) const {
    delete query;
}

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {}

NavMesh::~NavMesh() = default;

// Build runs this first, so after a failed build mesh_ is null and the queries find nothing
// instead of answering from the previous mesh. settings_ is left as it was.
void NavMesh::Clear() {
    query_.reset();
    mesh_.reset();
    polygons_ = 0;
    boundsMin_ = boundsMax_ = glm::vec3(0.0f);
}

namespace {

// Takes the positive error number, which RanksNavBuild returns negated. Whatever is not listed, 0
// included, gets the last message.
const char* BuildFailure(int step) {
    switch (step) {
    case 1:
        return "out of memory for the height field";
    case 2:
        return "the ground could not be rasterized";
    case 3:
        return "out of memory for the compact height field";
    case 4:
        return "the walkable area could not be eroded";
    case 5:
        return "the walkable area could not be split into regions";
    case 6:
        return "the region outlines could not be traced";
    case 7:
        return "the polygon mesh could not be built";
    case 8:
        return "no walkable space is left once the agent radius is taken off";
    case 9:
        return "the height detail could not be built";
    case 10:
        return "the mesh is too large for one tile";
    case 11:
        return "the Detour mesh could not be made";
    default:
        return "out of memory for mesh queries";
    }
}

} // namespace

// Plans in C++, flattens the plan into float arrays, has the page build from them and keeps the
// returned handle. On failure `error` is optional, and the object stays empty.
bool NavMesh::Build(const NavMeshSource& source, const NavBuildSettings& settings, std::string* error) {
    Clear();
    settings_ = settings;
    NavBuildPlan plan;
    if (!PlanNavBuild(source, settings, plan, error)) return false;

    // RanksNavBuild reads these by position, so the order here must match its indices: bmin is 13
    // to 15, bmax 16 to 18, lower 21. Integers travel as floats, which hold them exactly up to
    // 2^24.
    const float numbers[22] = {plan.cs,
                               plan.ch,
                               plan.walkableSlopeAngle,
                               float(plan.walkableHeight),
                               float(plan.walkableClimb),
                               float(plan.walkableRadius),
                               float(plan.maxEdgeLen),
                               plan.maxSimplificationError,
                               float(plan.minRegionArea),
                               float(plan.mergeRegionArea),
                               float(plan.maxVertsPerPoly),
                               plan.detailSampleDist,
                               plan.detailSampleMaxError,
                               plan.bmin[0],
                               plan.bmin[1],
                               plan.bmin[2],
                               plan.bmax[0],
                               plan.bmax[1],
                               plan.bmax[2],
                               float(plan.width),
                               float(plan.height),
                               plan.lower};
    std::vector<float> outlines;
    for (const NavOutline& o : plan.obstacles) {
        outlines.insert(outlines.end(), {float(o.count), o.low, o.high});
        // All 48 values are copied whatever the count is, to keep the stride at 51.
        outlines.insert(outlines.end(), o.points, o.points + 48);
    }
    // Cylinders are stretched downwards by the agent's height, so ground from which an agent would
    // reach into the base is covered too, and upwards by one cell height. With base y 0, height 3,
    // agent height 2 and ch 0.2, the result starts at -2 and is 5.2 high, ending at 3.2.
    std::vector<float> cylinders;
    for (const NavCylinder& c : source.cylinders)
        cylinders.insert(cylinders.end(), {c.base.x, c.base.y - settings.agentHeight, c.base.z, c.radius,
                                           c.height + settings.agentHeight + plan.ch});
    // Used both ways: the agent's sizes go in through the first three slots, and the polygon count
    // and the two corners of the bounds come back in all seven.
    float out[7] = {settings.agentHeight, settings.agentRadius, settings.agentMaxClimb};
    const int handle = RanksNavBuild(
        plan.verts.data(), int(plan.verts.size()), plan.tris.data(), int(plan.tris.size()), numbers,
        outlines.data(), int(plan.obstacles.size()), cylinders.data(), int(source.cylinders.size()), out);
    // A handle is always positive here; a negative result is the failed step, so -8 gives message
    // 8.
    if (handle <= 0) {
        if (error) *error = BuildFailure(-handle);
        return false;
    }
    mesh_.reset(new dtNavMesh{handle});
    query_.reset(new dtNavMeshQuery);
    polygons_ = int(out[0]);
    boundsMin_ = glm::vec3(out[1], out[2], out[3]);
    boundsMax_ = glm::vec3(out[4], out[5], out[6]);
    return true;
}

// The search all the other lookups end in. `nearest` may be null, and is left untouched when 0 is
// returned.
NavMesh::PolyRef NavMesh::Nearest(const glm::vec3& point, const glm::vec3& halfExtents,
                                  glm::vec3* nearest) const {
    if (!mesh_) return 0;
    const float query[6] = {point.x, point.y, point.z, halfExtents.x, halfExtents.y, halfExtents.z};
    float out[3];
    const PolyRef ref = RanksNavNearest(mesh_->handle, query, out);
    if (ref && nearest) *nearest = glm::vec3(out[0], out[1], out[2]);
    return ref;
}

NavMesh::PolyRef NavMesh::Nearest(const glm::vec3& point, glm::vec3* nearest) const {
    // Four agent radii, but at least 2: a radius of 0.4 would give 1.6 and is raised to 2, while
    // 0.6 gives 2.4.
    const float r = std::max(settings_.agentRadius * 4.0f, 2.0f);
    if (PolyRef ref = Nearest(point, glm::vec3(r, settings_.agentHeight * 2.0f, r), nearest)) return ref;
    // Far from the mesh: search a box round both the point and the whole mesh.
    const glm::vec3 lo = glm::min(point, boundsMin_), hi = glm::max(point, boundsMax_);
    // The box is centred on the point, so each axis needs the distance to the farther side. For a
    // point at x = 30 and a mesh from -10 to 10 that is 40, plus 1 of margin, reaching from -11 to
    // 71.
    const glm::vec3 half = glm::max(point - lo, hi - point) + glm::vec3(1.0f);
    return Nearest(point, half, nearest);
}

// Tries the polygon the caller already knows before searching. `overHint` tells which way the
// answer came: it stays false after a search, even if that returns the hint again.
NavMesh::PolyRef NavMesh::Nearest(PolyRef hint, const glm::vec3& point, glm::vec3* nearest,
                                  bool* overHint) const {
    if (overHint) *overHint = false;
    float out[3];
    // Passes the vector as three consecutive floats, so it relies on x, y and z lying next to each
    // other.
    if (hint && mesh_ && RanksNavStandsOver(mesh_->handle, hint, &point.x, out)) {
        if (nearest) *nearest = glm::vec3(out[0], out[1], out[2]);
        if (overHint) *overHint = true;
        return hint;
    }
    return Nearest(point, nearest);
}

std::optional<glm::vec3> NavMesh::NearestPoint(const glm::vec3& point, const glm::vec3& halfExtents) const {
    glm::vec3 out;
    if (!Nearest(point, halfExtents, &out)) return std::nullopt;
    return out;
}

std::optional<glm::vec3> NavMesh::NearestPoint(const glm::vec3& point) const {
    glm::vec3 out;
    if (!Nearest(point, &out)) return std::nullopt;
    return out;
}

NavPathStatus NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to,
                                std::vector<glm::vec3>& corners) const {
    corners.clear();
    glm::vec3 start, end;
    // Both ends are moved onto the mesh, and the path runs between those points. Without a mesh
    // both references are 0, so the check below also guards the use of mesh_.
    const PolyRef startRef = Nearest(from, &start), endRef = Nearest(to, &end);
    if (!startRef || !endRef) return NavPathStatus::None;
    const float ends[6] = {start.x, start.y, start.z, end.x, end.y, end.z};
    std::vector<float> out(kMaxPathPolys * 3);
    const int result = RanksNavFindPath(mesh_->handle, startRef, endRef, ends, out.data(), kMaxPathPolys);
    // Undoes the packing of RanksNavFindPath: five corners with status 2 arrive as 22, and 22 & 3
    // is 2, 22 >> 2 is 5.
    const int status = result & 3, count = result >> 2;
    if (status == 0) return NavPathStatus::None;
    for (int i = 0; i < count; ++i)
        corners.emplace_back(out[i * 3], out[i * 3 + 1], out[i * 3 + 2]);
    return status == 1 ? NavPathStatus::Partial : NavPathStatus::Complete;
}

// The ray starts at the mesh point nearest to `from`, while `to` is used as given. An empty result
// means no start polygon, a failed query or no edge in the way.
std::optional<NavRayHit> NavMesh::Raycast(const glm::vec3& from, const glm::vec3& to) const {
    glm::vec3 start;
    const PolyRef startRef = Nearest(from, &start);
    if (!startRef) return std::nullopt;
    const float ends[6] = {start.x, start.y, start.z, to.x, to.y, to.z};
    float out[6];
    if (!RanksNavRaycast(mesh_->handle, startRef, ends, out)) return std::nullopt;
    if (out[0] > 1.0f) return std::nullopt; // FLT_MAX: no edge in the way
    NavRayHit hit;
    hit.fraction = out[0];
    // The fraction counts from the snapped start, not from `from`.
    hit.point = start + (to - start) * out[0];
    // The straight line need not follow the ground, so the polygon's height replaces the
    // interpolated one where it is known.
    if (out[5] != 0.0f) hit.point.y = out[4];
    hit.normal = glm::vec3(out[1], out[2], out[3]);
    return hit;
}

} // namespace Platform
