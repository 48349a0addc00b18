/*
 * Checks that a camera's world-to-screen and screen-to-world mappings agree with each other and
 * with the geometry of its view. One camera is loaded once, then moved through several poses, and
 * each pose is tried against several viewport shapes. Known points are projected first, which
 * settles the directions and the depth convention; round trips and picking rays then build on
 * that. The viewport is passed explicitly until the end, where the engine's own screen size takes
 * over.
 */
#include "EngineFixture.h"

#include "platform/view/Camera.h"

#include <cmath>

namespace Platform::Testing {
namespace {

using CameraTest = EngineTest;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraTest, ScreenAndWorldPointsMapBothWaysForAViewport) {
    struct Pose {
        glm::vec3 position, euler;
        float fieldOfView;
    };
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}, 60},
        {{0, 12, -9}, {50, 0, 0}, 40},   // looking down on a board
        {{3, 2, 1}, {-20, 135, 10}, 75}, // turned and rolled
    };
    const glm::vec2 viewports[] = {{1280, 720}, {800, 600}, {405, 720}};
    Camera* camera = nullptr;
    Load([&](Scene& s) { camera = &s.CreateObject("Camera").AddComponent<Camera>(); });

    for (const Pose& pose : poses) {
        camera->transform().SetLocalPosition(pose.position);
        camera->transform().SetEulerAngles(pose.euler);
        camera->fieldOfView = pose.fieldOfView;
        const Transform& t = camera->transform();
        for (const glm::vec2 vp : viewports) {
            SCOPED_TRACE(testing::Message() << "camera at " << pose.position.y << " pitch " << pose.euler.x
                                            << ", viewport " << vp.x << "x" << vp.y);
            // Half the view's height at distance 1, as the field of view is the vertical angle. At
            // 60 degrees it is tan 30 = 0.577, so a point 10 ahead and 5.77 up lies on the top
            // edge, screen y = 0.
            const float tanHalf = std::tan(glm::radians(pose.fieldOfView) * 0.5f);
            const glm::vec3 ahead = t.position() + t.forward() * 10.0f;

            // The middle of the view, the top edge of the view, and above / right of the middle.
            ExpectNear(camera->WorldToScreenPoint(ahead, vp), {vp.x / 2, vp.y / 2, 10.0f}, 1e-3f);
            EXPECT_NEAR(camera->WorldToScreenPoint(ahead + t.up() * (10.0f * tanHalf), vp).y, 0.0f, 1e-2f);
            // Screen y runs down from the top edge, so higher points have smaller y.
            EXPECT_LT(camera->WorldToScreenPoint(ahead + t.up(), vp).y, vp.y / 2);
            EXPECT_GT(camera->WorldToScreenPoint(ahead + t.right(), vp).x, vp.x / 2);

            for (const glm::vec3 offset :
                 {glm::vec3(1, -2, 4), glm::vec3(-3, 1, 15), glm::vec3(0.5f, 0.5f, 2)}) {
                // Built from the camera's own axes, so offset.z is by construction the depth that
                // the projection must return.
                const glm::vec3 world =
                    t.position() + t.right() * offset.x + t.up() * offset.y + t.forward() * offset.z;
                const glm::vec3 screen = camera->WorldToScreenPoint(world, vp);
                EXPECT_NEAR(screen.z, offset.z, 1e-4f) << "depth along the view";
                ExpectNear(camera->ScreenToWorldPoint(screen, vp), world, 1e-3f);
            }
            for (const glm::vec3 screen :
                 {glm::vec3(0, 0, 5), glm::vec3(vp.x, vp.y, 30), glm::vec3(100, 250, 1)}) {
                ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(screen, vp), vp), screen,
                           2e-3f);
                // Screen z is depth along the view direction, not distance from the camera, so the
                // length along the ray is measured to the unprojected point. The check holds only
                // for a direction of unit length.
                const Ray ray = camera->ScreenPointToRay(glm::vec2(screen), vp);
                ExpectNear(ray.origin + ray.direction *
                                            glm::distance(ray.origin, camera->ScreenToWorldPoint(screen, vp)),
                           camera->ScreenToWorldPoint(screen, vp), 1e-3f);
            }
        }
    }
    engine.SetScreenSize({1000, 500});
    const glm::vec3 p = camera->transform().position() + camera->transform().forward() * 7.0f;
    EXPECT_EQ(camera->WorldToScreenPoint(p), camera->WorldToScreenPoint(p, {1000, 500}));
}

} // namespace
} // namespace Platform::Testing
