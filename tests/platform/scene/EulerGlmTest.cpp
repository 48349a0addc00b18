// The hand-multiplied Euler conversions of Transform.h against glm's own forms of the same
// order (a turn about Z, then X, then Y): the same turn from the same angles, and the same
// angles read back wherever the pitch leaves them unique.

#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <gtest/gtest.h>

namespace Platform {
namespace {

float Largest(const glm::mat3& a, const glm::mat3& b) {
    float worst = 0.0f;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            worst = std::max(worst, std::abs(a[c][r] - b[c][r]));
    return worst;
}

// Degrees from a to b the short way round the circle.
float AngleApart(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

std::vector<glm::vec3> Angles() {
    std::vector<glm::vec3> angles = {{0, 0, 0},    {90, 0, 0},    {-90, 0, 0},        {89.9f, 10, 5},
                                     {180, 0, 0},  {0, 180, 0},   {0, 0, 180},        {-30, 45, 170},
                                     {90, 30, 40}, {-90, 30, 40}, {0, 720.5f, -0.5f}, {45, -135, 270}};
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> any(-720.0f, 720.0f);
    for (int i = 0; i < 500; ++i)
        angles.push_back({any(random), any(random), any(random)});
    return angles;
}

TEST(EulerAngles, MatchGlmsYawPitchRollConversions) {
    for (const glm::vec3& e : Angles()) {
        SCOPED_TRACE(testing::PrintToString(std::vector<float>{e.x, e.y, e.z}));
        const glm::vec3 r = glm::radians(e);
        const glm::mat3 expected(glm::eulerAngleYXZ(r.y, r.x, r.z));
        const glm::quat q = EulerToQuat(e);
        EXPECT_LT(Largest(glm::mat3_cast(q), expected), 2e-6f);

        float yaw = 0, pitch = 0, roll = 0;
        glm::extractEulerAngleYXZ(glm::mat4(expected), yaw, pitch, roll);
        const glm::vec3 read = QuatToEuler(q);
        // Both readings name the same turn...
        EXPECT_LT(Largest(glm::mat3_cast(EulerToQuat(read)), glm::mat3(glm::eulerAngleYXZ(yaw, pitch, roll))),
                  1e-3f);
        // ...and, away from the pitch of +-90 degrees where yaw and roll share an axis, the same angles.
        if (std::abs(std::cos(pitch)) > 0.05f) {
            EXPECT_LT(AngleApart(read.x, glm::degrees(pitch)), 0.01f);
            EXPECT_LT(AngleApart(read.y, glm::degrees(yaw)), 0.01f);
            EXPECT_LT(AngleApart(read.z, glm::degrees(roll)), 0.01f);
        }
    }
}

} // namespace
} // namespace Platform
