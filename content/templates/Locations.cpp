/*
 * Dresses the battlefield in one of two sceneries, each a function that names the root it is given
 * and hangs primitive meshes under it. The functions keep no state, so a template can be run for
 * any number of roots. Centres of the trees, rocks and cacti stay at least 20 units out in x or z,
 * which leaves the middle open.
 */
#include "content/templates/Locations.h"

#include "content/Scenery.h"

#include <string>

namespace Content {

using Platform::GameObject;
using Platform::Primitive;

namespace {

// Every offset and scale is multiplied by `size`, so a tree grows from its foot at `at` and keeps
// its proportions: at size 1.3 the crown's centre is 3.25 up.
void Tree(Platform::Scene& scene, GameObject& root, const std::string& name, glm::vec3 at, float size) {
    MakeMesh(scene, name + "Trunk", &root, Primitive::Cylinder, at + glm::vec3(0, 0.9f * size, 0),
             glm::vec3(0.35f, 0.9f, 0.35f) * size, {0.45f, 0.30f, 0.18f, 1.0f});
    MakeMesh(scene, name + "Crown", &root, Primitive::Sphere, at + glm::vec3(0, 2.5f * size, 0),
             glm::vec3(2.0f) * size, {0.22f, 0.55f, 0.25f, 1.0f});
}

void Meadow(GameObject& root) {
    Platform::Scene& scene = root.scene();
    root.name = "LocationMeadow";
    MakeMesh(scene, "Grass", &root, Primitive::Plane, {0, -0.1f, 0}, {12.0f, 1.0f, 12.0f},
             {0.45f, 0.66f, 0.34f, 1.0f});
    const glm::vec3 trees[] = {{-24, 0, -8}, {-23, 0, 4},  {-25, 0, 14}, {24, 0, -6}, {23, 0, 6},
                               {25, 0, 15},  {-12, 0, 24}, {0, 0, 26},   {12, 0, 23}, {-20, 0, 22}};
    // Sizes repeat as 1.0, 1.15, 1.3 along the list, so neighbouring entries differ.
    for (size_t i = 0; i < std::size(trees); ++i)
        Tree(scene, root, "Tree" + std::to_string(i), trees[i], 1.0f + 0.15f * static_cast<float>(i % 3));
    const glm::vec3 tents[] = {{-8, 0, -20}, {8, 0, -20}};
    for (size_t i = 0; i < std::size(tents); ++i) {
        const std::string n = "Tent" + std::to_string(i);
        MakeMesh(scene, n, &root, Primitive::Box, tents[i] + glm::vec3(0, 1.0f, 0), {3.0f, 2.0f, 3.0f},
                 {0.92f, 0.90f, 0.82f, 1.0f});
        // Centred at 2.6 and 0.5 high, the flag starts at 2.35, just above the tent's top at 2.0.
        MakeMesh(scene, n + "Flag", &root, Primitive::Box, tents[i] + glm::vec3(0, 2.6f, 0),
                 {0.8f, 0.5f, 0.05f}, {0.25f, 0.45f, 0.95f, 1.0f});
    }
}

void Canyon(GameObject& root) {
    Platform::Scene& scene = root.scene();
    root.name = "LocationCanyon";
    MakeMesh(scene, "Sand", &root, Primitive::Plane, {0, -0.1f, 0}, {12.0f, 1.0f, 12.0f},
             {0.82f, 0.66f, 0.42f, 1.0f});
    // Each rock's y is half its height, so it stands on zero; keep that when resizing one.
    const struct {
        glm::vec3 at, size;
    } rocks[] = {{{-25, 2, -4}, {5, 4, 7}},  {{-24, 3, 12}, {6, 6, 8}},   {{25, 2.5f, 0}, {5, 5, 9}},
                 {{24, 2, 16}, {6, 4, 6}},   {{-8, 3, 26}, {9, 6, 4}},    {{9, 2, 25}, {8, 4, 5}},
                 {{-22, 1, -16}, {4, 2, 4}}, {{21, 1.5f, -15}, {3, 3, 3}}};
    for (size_t i = 0; i < std::size(rocks); ++i)
        MakeMesh(scene, "Rock" + std::to_string(i), &root, Primitive::Box, rocks[i].at, rocks[i].size,
                 {0.66f, 0.42f, 0.30f, 1.0f});
    const glm::vec3 cacti[] = {{-15, 0, 22}, {16, 0, 20}, {-21, 0, 6}, {22, 0, -9}};
    for (size_t i = 0; i < std::size(cacti); ++i)
        MakeMesh(scene, "Cactus" + std::to_string(i), &root, Primitive::Capsule,
                 cacti[i] + glm::vec3(0, 1.2f, 0), {0.5f, 1.2f, 0.5f}, {0.30f, 0.55f, 0.30f, 1.0f});
}

} // namespace

// The order is the index callers pick by: meadow 0, canyon 1.
std::vector<Platform::Template> LocationTemplates() {
    return {Meadow, Canyon};
}

} // namespace Content
