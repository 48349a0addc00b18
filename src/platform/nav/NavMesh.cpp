/*
 * Turns ground geometry and obstacles into a one-tile Detour mesh through Recast's stages, then
 * answers nearest-point, path and ray queries on it. Build drops the old mesh first and stores the
 * new one only after the last step that can fail, so a failed build leaves an empty mesh. Each
 * query first puts its points on a polygon through Nearest, which gives 0 when there is no mesh;
 * callers must test for that before they use query_. The query object holds a plain pointer to the
 * mesh, so the two are replaced together.
 */
#include "platform/nav/NavMesh.h"

#include "platform/nav/NavBuildPlan.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <glm/glm.hpp>

namespace Platform {

// NavCrowd keeps a polygon reference in a std::uint32_t; a Detour built with 64-bit references
// would lose the upper half there, so such a build stops here.
static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t),
              "NavMesh expects Detour's 32-bit polygon references");

namespace {

constexpr unsigned short kWalkFlag = 1; // Detour's default filter skips polygons without flags
// Nodes a path search may open. When they run out, Detour hands back the best route found so far,
// which FindPath reports as Partial.
constexpr int kQueryNodes = 2048;
// Sizes the stack arrays for polygons and corners in FindPath and Raycast.
constexpr int kMaxPathPolys = 256;

// The height of each ground polygon whose corners and detail points all lie at one height (to
// the bit), else NaN. Over such a polygon Detour's height, interpolated over its detail
// triangles or along their edges, comes out as that height exactly: every difference it scales
// is zero. A height of -0 is left out, as adding a zero to it would turn it into +0.
std::vector<float> LevelHeights(const dtMeshTile& tile) {
    // Indexed like tile.polys. NaN marks "not level" because any ordinary number, 0 included,
    // could be a real height.
    std::vector<float> heights(static_cast<std::size_t>(tile.header->polyCount), std::nanf(""));
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (int i = 0; i < tile.header->polyCount; ++i) {
        const dtPoly& poly = tile.polys[i];
        if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount == 0) continue;
        const dtPolyDetail& detail = tile.detailMeshes[i];
        const float y = tile.verts[poly.verts[0] * 3 + 1];
        bool level = bits(y) != bits(-0.0f) && !std::isnan(y);
        for (int k = 1; level && k < poly.vertCount; ++k)
            level = bits(tile.verts[poly.verts[k] * 3 + 1]) == bits(y);
        // Detour's detail vertices leave out the polygon's own corners, checked just above. A flat
        // outline with one raised point inside it fails here.
        for (unsigned k = 0; level && k < detail.vertCount; ++k)
            level = bits(tile.detailVerts[(detail.vertBase + k) * 3 + 1]) == bits(y);
        if (level) heights[static_cast<std::size_t>(i)] = y;
    }
    return heights;
}

// Whether `point` stands over the polygon, seen from above: Detour's own test.
bool StandsOver(const dtMeshTile& tile, const dtPoly& poly, const glm::vec3& point) {
    // The polygon holds indices into the tile's shared vertices, while dtPointInPolygon wants the
    // corners packed one after another. It compares x and z only, so the caller must check the
    // height.
    float verts[DT_VERTS_PER_POLYGON * 3];
    for (int i = 0; i < poly.vertCount; ++i)
        dtVcopy(&verts[i * 3], &tile.verts[poly.verts[i] * 3]);
    return dtPointInPolygon(&point.x, verts, poly.vertCount);
}

// Owners for Recast's build stages.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
// Build returns early from many stages; these owners then release what the earlier stages made,
// through Recast's own free functions.
template <class T> using RecastPtr = std::unique_ptr<T, RecastFree>;

// Returns false so that a failing step can set the message and leave in one statement; a null
// `error` is accepted.
bool Fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}

} // namespace

void NavMesh::DetourFree::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}
void NavMesh::DetourFree::operator()(dtNavMeshQuery* query) const {
    dtFreeNavMeshQuery(query);
}

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
    // A polygon needs this flag to pass, so those that Build leaves at 0 are neither snapped to
    // nor walked through.
    filter_->setIncludeFlags(kWalkFlag);
}

NavMesh::~NavMesh() = default;

void NavMesh::Clear() {
    query_.reset();
    mesh_.reset();
    polygons_ = 0;
    levelHeights_.clear();
    boundsMin_ = boundsMax_ = glm::vec3(0.0f);
}

bool NavMesh::Build(const NavMeshSource& source, const NavBuildSettings& settings, std::string* error) {
    Clear();
    settings_ = settings;
    const float cs = settings.cellSize, ch = settings.cellHeight;
    NavBuildPlan plan;
    if (!PlanNavBuild(source, settings, plan, error)) return false;
    const std::vector<float>& verts = plan.verts;
    const std::vector<int>& tris = plan.tris;
    const int vertCount = plan.vertCount, triCount = plan.triCount;

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = plan.walkableSlopeAngle;
    cfg.walkableHeight = plan.walkableHeight;
    cfg.walkableClimb = plan.walkableClimb;
    cfg.walkableRadius = plan.walkableRadius;
    cfg.maxEdgeLen = plan.maxEdgeLen;
    cfg.maxSimplificationError = plan.maxSimplificationError;
    cfg.minRegionArea = plan.minRegionArea;
    cfg.mergeRegionArea = plan.mergeRegionArea;
    cfg.maxVertsPerPoly = plan.maxVertsPerPoly;
    cfg.detailSampleDist = plan.detailSampleDist;
    cfg.detailSampleMaxError = plan.detailSampleMaxError;
    for (int axis = 0; axis < 3; ++axis) {
        cfg.bmin[axis] = plan.bmin[axis];
        cfg.bmax[axis] = plan.bmax[axis];
    }
    // Cell counts of the grid seen from above: `height` runs along z, not upwards.
    cfg.width = plan.width;
    cfg.height = plan.height;

    // Logging and timers are off, so `error` is the only account of a failure.
    rcContext ctx(false);
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cs, ch))
        return Fail(error, "out of memory for the height field");
    // Marking only raises triangles that are shallow enough. Steeper ones keep RC_NULL_AREA and
    // are still rasterized, so they stand in the field as solid matter nobody walks on.
    std::vector<unsigned char> areas(triCount, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), vertCount, tris.data(), triCount,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), vertCount, tris.data(), areas.data(), triCount, *solid,
                              cfg.walkableClimb))
        return Fail(error, "the ground could not be rasterized");
    // The order matters. This filter makes spans walkable again, such as a kerb within climbing
    // height of the ground beside it, while the next two only take walkability away; run last, it
    // could undo what the ledge filter decided.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return Fail(error, "out of memory for the compact height field");
    solid.reset();

    // Obstacles cut their footprint out of the ground before the erosion, so walkable space keeps
    // an agent's radius from them. Ground from an agent's height below an obstacle up to its top
    // is cut: an agent fits neither under nor through it.
    for (const NavOutline& outline : plan.obstacles)
        rcMarkConvexPolyArea(&ctx, outline.points, outline.count, outline.low, outline.high, RC_NULL_AREA,
                             *chf);
    for (const NavCylinder& cylinder : source.cylinders) {
        // The cut starts an agent's height below the base, and the height passed on makes up for
        // that drop. With base 1, height 3, agentHeight 2 and ch 0.2 it runs from -1 over 5.2 up
        // to 4.2, one cell above the cylinder's top at 4.
        const float base[3] = {cylinder.base.x, cylinder.base.y - settings.agentHeight, cylinder.base.z};
        rcMarkCylinderArea(&ctx, base, cylinder.radius, cylinder.height + settings.agentHeight + ch,
                           RC_NULL_AREA, *chf);
    }
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return Fail(error, "the walkable area could not be eroded");
    // The region split grows outwards from the distances that the first call stores in the field,
    // so the two cannot be swapped. The border is 0 because there are no neighbouring tiles.
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail(error, "the walkable area could not be split into regions");

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return Fail(error, "the region outlines could not be traced");
    RecastPtr<rcPolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
        return Fail(error, "the polygon mesh could not be built");
    // Caught here so the caller learns the real reason; later stages would fail with a message
    // about something else. A strip 0.8 wide, for example, vanishes when a radius of 0.5 is taken
    // off both sides.
    if (poly->npolys == 0) return Fail(error, "no walkable space is left once the agent radius is taken off");
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return Fail(error, "the height detail could not be built");
    // The detail stage samples heights from the compact field, so it must live until here.
    chf.reset();
    contours.reset();

    // Recast leaves the flags to its caller. Without this loop filter_ would reject the whole mesh
    // and each query would come back empty.
    for (int i = 0; i < poly->npolys; ++i)
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    // Lower the surface from the top of its voxels onto the ground (see the floor of the field above).
    const float lower = plan.lower;
    for (int i = 0; i < detail->nverts; ++i)
        detail->verts[i * 3 + 1] -= lower;

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // World units here, where cfg held whole cells. The climb also ends up in the tile header,
    // where Nearest with a hint measures against it.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    for (int axis = 0; axis < 3; ++axis) {
        params.bmin[axis] = poly->bmin[axis];
        params.bmax[axis] = poly->bmax[axis];
    }
    // Polygon vertices are cell counts from bmin, so lowering the box lowers them; detail vertices
    // are world coordinates and were lowered one by one above. With `lower` 0.2, ch 0.2 and bmin.y
    // -1, a vertex 10 cells up moves from 1.0 to 0.8. Both shifts must stay equal, or outline and
    // detail come apart.
    params.bmin[1] -= lower;
    params.bmax[1] -= lower;
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return Fail(error, "the mesh is too large for one tile");
    std::unique_ptr<dtNavMesh, DetourFree> mesh(dtAllocNavMesh());
    // DT_TILE_FREE_DATA hands `data` to the mesh when init succeeds, and the mesh frees it with
    // itself. Until then it belongs to this function.
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data); // not taken over
        return Fail(error, "the Detour mesh could not be made");
    }
    std::unique_ptr<dtNavMeshQuery, DetourFree> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes)))
        return Fail(error, "out of memory for mesh queries");

    // Moving the owner leaves the dtNavMesh at its address, so the pointer the query took in init
    // stays good.
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    polygons_ = poly->npolys;
    // The cast picks the public const getTile; the non-const overload is private in Detour. A mesh
    // made from a single tile keeps it at index 0.
    levelHeights_ = LevelHeights(*static_cast<const dtNavMesh&>(*mesh_).getTile(0));
    boundsMin_ = glm::vec3(params.bmin[0], params.bmin[1], params.bmin[2]);
    boundsMax_ = glm::vec3(params.bmax[0], params.bmax[1], params.bmax[2]);
    return true;
}

NavMesh::PolyRef NavMesh::Nearest(const glm::vec3& point, const glm::vec3& halfExtents,
                                  glm::vec3* nearest) const {
    if (!query_) return 0;
    dtPolyRef ref = 0;
    float out[3];
    // An empty box is a success with a reference of 0, so both are tested. `nearest` is written
    // only when a polygon was found.
    if (dtStatusFailed(query_->findNearestPoly(&point.x, &halfExtents.x, filter_.get(), &ref, out)) || !ref)
        return 0;
    if (nearest) *nearest = glm::vec3(out[0], out[1], out[2]);
    return ref;
}

NavMesh::PolyRef NavMesh::Nearest(const glm::vec3& point, glm::vec3* nearest) const {
    // A small box first, as it touches few polygons: an agent radius of 0.5 gives 2 to each side,
    // one of 0.8 gives 3.2.
    const float r = std::max(settings_.agentRadius * 4.0f, 2.0f);
    if (PolyRef ref = Nearest(point, glm::vec3(r, settings_.agentHeight * 2.0f, r), nearest)) return ref;
    // Far from the mesh: search a box round both the point and the whole mesh.
    const glm::vec3 lo = glm::min(point, boundsMin_), hi = glm::max(point, boundsMax_);
    // Half extents are measured from the point, so the farther side decides. For a point at x =
    // 100 and a mesh from 0 to 10 this gives 101, a box from -1 to 201. The extra 1 keeps the box
    // from being flat or merely touching the mesh.
    const glm::vec3 half = glm::max(point - lo, hi - point) + glm::vec3(1.0f);
    return Nearest(point, half, nearest);
}

NavMesh::PolyRef NavMesh::Nearest(PolyRef hint, const glm::vec3& point, glm::vec3* nearest,
                                  bool* overHint) const {
    if (overHint) *overHint = false;
    // A search ranks a polygon the point stands over, within climbing height, ahead of any it is
    // beside; on a mesh of one level no other polygon can then rank ahead of it.
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // A hint of 0, one Detour does not recognise, or one whose polygon the filter rejects falls
    // through to the full search.
    if (hint && query_ && dtStatusSucceed(mesh_->getTileAndPolyByRef(hint, &tile, &poly)) &&
        (poly->flags & filter_->getIncludeFlags()) && !(poly->flags & filter_->getExcludeFlags())) {
        float closest[3];
        bool over = false;
        const auto index = static_cast<std::size_t>(poly - tile->polys);
        if (index < levelHeights_.size() && !std::isnan(levelHeights_[index])) {
            // Detour's answer without its walk over the detail triangles.
            over = StandsOver(*tile, *poly, point);
            // These hold only when the point is over the polygon, where the closest point lies
            // straight above or below. Otherwise `over` is false and they are discarded.
            closest[0] = point.x;
            closest[1] = levelHeights_[index];
            closest[2] = point.z;
        } else if (dtStatusFailed(query_->closestPointOnPoly(hint, &point.x, closest, &over))) {
            over = false;
        }
        // With a climb of 0.4 and the polygon at 1.0, a point at 1.3 keeps the hint, while one at
        // 1.5 goes to the search, since another floor may then be nearer.
        if (over && std::abs(point.y - closest[1]) <= tile->header->walkableClimb) {
            if (nearest) *nearest = glm::vec3(closest[0], closest[1], closest[2]);
            if (overHint) *overHint = true;
            return hint;
        }
    }
    return Nearest(point, nearest);
}

std::optional<glm::vec3> NavMesh::NearestPoint(const glm::vec3& point, const glm::vec3& halfExtents) const {
    // Left unset here and read only after a nonzero reference, which is when Nearest has written
    // it.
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
    // Cleared before anything can fail, so None leaves no corners from an earlier call behind.
    corners.clear();
    glm::vec3 start, end;
    const dtPolyRef startRef = Nearest(from, &start), endRef = Nearest(to, &end);
    if (!startRef || !endRef) return NavPathStatus::None;
    dtPolyRef path[kMaxPathPolys];
    int pathCount = 0;
    // The search writes to the node pool inside query_ although this method is const, so two
    // threads must not search one NavMesh at the same time.
    const dtStatus status =
        query_->findPath(startRef, endRef, &start.x, &end.x, filter_.get(), path, &pathCount, kMaxPathPolys);
    if (dtStatusFailed(status) || pathCount == 0) return NavPathStatus::None;
    glm::vec3 goal = end;
    // Covers an unreachable goal as well as a route that did not fit: of 300 polygons the first
    // 256 are kept, and the last of those is not endRef. The corners then lead to the point of
    // that last polygon closest to the goal, as `end` lies outside the corridor.
    const bool partial = path[pathCount - 1] != endRef;
    if (partial) query_->closestPointOnPoly(path[pathCount - 1], &end.x, &goal.x, nullptr);
    float straight[kMaxPathPolys * 3];
    int count = 0;
    // Pulls the corridor of polygons taut and keeps the points where it bends; a walk within one
    // polygon gives just its start and goal.
    query_->findStraightPath(&start.x, &goal.x, path, pathCount, straight, nullptr, nullptr, &count,
                             kMaxPathPolys);
    for (int i = 0; i < count; ++i)
        corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return partial || dtStatusDetail(status, DT_PARTIAL_RESULT) ? NavPathStatus::Partial
                                                                : NavPathStatus::Complete;
}

// The ray runs along the surface and stops at the mesh's edge, not at scene geometry. No value
// means nothing was hit, which includes an empty mesh.
std::optional<NavRayHit> NavMesh::Raycast(const glm::vec3& from, const glm::vec3& to) const {
    glm::vec3 start;
    const dtPolyRef startRef = Nearest(from, &start);
    if (!startRef) return std::nullopt;
    float t = 0.0f;
    glm::vec3 normal(0.0f);
    int visited = 0;
    dtPolyRef path[kMaxPathPolys];
    if (dtStatusFailed(query_->raycast(startRef, &start.x, &to.x, filter_.get(), &t, &normal.x, path,
                                       &visited, kMaxPathPolys)))
        return std::nullopt;
    if (t > 1.0f) return std::nullopt; // FLT_MAX: no edge in the way
    NavRayHit hit;
    hit.fraction = t;
    // The fraction counts from the snapped start, not from `from`. Going from x = 0 to 10 with an
    // edge at 4, t is 0.4 and the point lies at 4.
    hit.point = start + (to - start) * t;
    // The line between the two ends ignores slopes and steps in between, so the height is taken
    // from the last polygon the ray entered.
    if (visited > 0) query_->getPolyHeight(path[visited - 1], &hit.point.x, &hit.point.y);
    hit.normal = normal;
    return hit;
}

} // namespace Platform
