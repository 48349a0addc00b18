#pragma once
// What a navmesh build is made of, worked out from the scene's solids before any navigation
// library sees them: the ground's triangles, the voxel grid and the obstacles' outlines. Every
// navigation backend builds from the same plan, so they cut the same mesh.

#include "platform/nav/NavMesh.h"

#include <string>
#include <vector>

namespace Platform {

// An obstacle's outline seen from above, counter-clockwise, and the height span it cuts.
struct NavOutline {
    int count = 0;
    float points[16 * 3] = {}; // x, y, z per point
    float low = 0.0f, high = 0.0f;
};

struct NavBuildPlan {
    std::vector<float> verts; // x, y, z per vertex
    std::vector<int> tris;    // three vertex indices per triangle, wound outward
    int vertCount = 0, triCount = 0;

    float cs = 0.0f, ch = 0.0f;
    float walkableSlopeAngle = 0.0f;
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0; // in voxels
    int maxEdgeLen = 0;
    float maxSimplificationError = 0.0f;
    int minRegionArea = 0, mergeRegionArea = 0;
    int maxVertsPerPoly = 0;
    float detailSampleDist = 0.0f, detailSampleMaxError = 0.0f;
    float bmin[3] = {}, bmax[3] = {};
    int width = 0, height = 0; // cells on the ground plane
    // Recast puts a walkable surface on the top of its voxel; the finished mesh is lowered by
    // this to lie on the ground.
    float lower = 0.0f;

    std::vector<NavOutline> obstacles;
};

// False, with the reason in `error`, for settings or a source that cannot give a mesh.
bool PlanNavBuild(const NavMeshSource& source, const NavBuildSettings& settings, NavBuildPlan& plan,
                  std::string* error);

} // namespace Platform
