#pragma once
// In the browser the navigation library is the page's module (web/navigation.js): what NavMesh and
// NavCrowd hold under Detour's names is a handle into it, and for the crowd the agents' state
// as the last step left it.

#include <cstdint>
#include <vector>

class dtNavMesh {
public:
    int handle = 0;
};
class dtNavMeshQuery {};
class dtQueryFilter {};

// One agent as the crowd's last step left it (the layout web/navigation.js writes).
struct dtCrowdAgent {
    float npos[3];
    float vel[3];
    float targetState;
    float ncorners;
    float cornerVerts[4 * 3];
    float cornerFlags[4];
    // Not from the page: the neighbour range the agent was last given.
    float range;
};
static_assert(sizeof(dtCrowdAgent) == 25 * sizeof(float));

class dtCrowd {
public:
    int handle = 0;
    std::vector<dtCrowdAgent> agents; // by Detour's agent index
    std::vector<float> steering;      // a step's settings, kept to allocate nothing a frame
    std::vector<int> stepped;
};
