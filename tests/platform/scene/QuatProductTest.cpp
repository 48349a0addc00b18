// The shortcuts the poses and the animator take must round exactly as the plain forms do: a
// single bit apart and a battle replayed from the same seed drifts.

#include "platform/core/SameBits.h"
#include "platform/scene/QuatProduct.h"
#include "platform/scene/Transform.h"

#include <cmath>
#include <random>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace Platform {
namespace {

// Takes each ordered pair, as a quaternion product depends on its order: 8 listed values and 200
// random ones make 208 * 208 = 43264 products. The listed ones bring in negative zeros, a value
// below the normal float range and lengths far from one.
TEST(QuatProduct, SameBitsAsGlmForFiniteValuesSignedZerosAndTinyOnes) {
    std::vector<glm::quat> values = {{1, 0, 0, 0},
                                     {1, -0.0f, 0, -0.0f},
                                     {-0.0f, 1, 0, 0},
                                     {0.7071068f, 0.7071068f, 0, 0},
                                     {0, 0, 0, -1},
                                     {1e-30f, 1e10f, -1e-40f, 3},
                                     {-0.5f, 0.5f, -0.5f, 0.5f},
                                     {2, -3, 4, -5}};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> any(-2.0f, 2.0f);
    for (int i = 0; i < 200; ++i)
        values.push_back(glm::normalize(glm::quat(any(random), any(random), any(random), any(random))));
    for (const glm::quat& p : values)
        for (const glm::quat& q : values) {
            const glm::quat expected = p * q;
            const glm::quat got = QuatProduct(p, q);
            // Compares bits because == takes 0.0f and -0.0f as equal. The assert ends the test at
            // the first pair that differs.
            ASSERT_TRUE(SameBits(expected, got))
                << testing::PrintToString(std::vector<float>{p.w, p.x, p.y, p.z}) << " * "
                << testing::PrintToString(std::vector<float>{q.w, q.x, q.y, q.z});
        }
}

TEST(EulerAngles, ZeroAnglesOfEitherSignGiveTheBitsOfTheFullConversion) {
    // The conversion written out with the library's sine and cosine on every axis.
    auto full = [](const glm::vec3& degrees) {
        const glm::vec3 half = glm::radians(degrees) * 0.5f;
        const float cy = std::cos(half.y), sy = std::sin(half.y);
        const float cx = std::cos(half.x), sx = std::sin(half.x);
        const float cz = std::cos(half.z), sz = std::sin(half.z);
        // Yaw times pitch, with the products that have a zero factor left out. For a yaw of 90
        // degrees alone this gives w = y = 0.7071, x = 0 and z = -0.0f, so even a zero term has a
        // sign to keep.
        const float w = cy * cx, x = cy * sx, y = sy * cx, z = -(sy * sx);
        return glm::quat(w * cz - z * sz, x * cz + y * sz, y * cz - x * sz, w * sz + z * cz);
    };
    // 1e-30f is not zero though the cosine of its half rounds to 1, so it must match the full form
    // too. The loops make 6 * 6 * 6 = 216 turns.
    const float angles[] = {0.0f, -0.0f, 35.0f, -90.0f, 1e-30f, 180.0f};
    for (float x : angles)
        for (float y : angles)
            for (float z : angles) {
                const glm::vec3 e(x, y, z);
                EXPECT_TRUE(SameBits(full(e), EulerToQuat(e)))
                    << testing::PrintToString(std::vector<float>{x, y, z});
            }
}

} // namespace
} // namespace Platform
