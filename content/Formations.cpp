#include "content/Formations.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace Content {

namespace {
constexpr float kEnemyFront = 4.0f; // z of the enemy's front row
constexpr float kSpacing = 1.8f;
constexpr float kFacingAllies = 180.0f;

std::vector<Spot> Lines() {
    std::vector<Spot> spots;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col)
            spots.push_back(
                {{(static_cast<float>(col) - 2.0f) * kSpacing, 0.0f, kEnemyFront + row * kSpacing},
                 kFacingAllies});
    return spots;
}

// A centre, a ring of six and a ring of eight.
std::vector<Spot> Circles() {
    const glm::vec3 centre(0.0f, 0.0f, kEnemyFront + 3.6f);
    std::vector<Spot> spots{{centre, kFacingAllies}};
    const struct {
        int count;
        float radius;
    } rings[] = {{6, 1.9f}, {8, 3.6f}};
    for (const auto& ring : rings) {
        for (int i = 0; i < ring.count; ++i) {
            // The first of each ring faces the allies.
            const float a = 2.0f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(ring.count);
            spots.push_back(
                {centre + glm::vec3(std::sin(a), 0.0f, -std::cos(a)) * ring.radius, kFacingAllies});
        }
    }
    return spots;
}

// Rows of one to five, the point toward the allies.
std::vector<Spot> Triangle() {
    std::vector<Spot> spots;
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i <= row; ++i)
            spots.push_back(
                {{(static_cast<float>(i) - row * 0.5f) * kSpacing, 0.0f, kEnemyFront + row * 1.6f},
                 kFacingAllies});
    return spots;
}
} // namespace

std::vector<Spot> FormationSpots(int formation) {
    switch (formation) {
    case 1:
        return Circles();
    case 2:
        return Triangle();
    default:
        return Lines();
    }
}

} // namespace Content
