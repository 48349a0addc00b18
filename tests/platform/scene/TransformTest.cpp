/*
 * Checks rotations and the transform hierarchy against directions and positions worked out by hand
 * or by a second route. The angle tests convert between degrees and quaternions without a scene.
 * The others share a small tree, A over Child over Grandchild with B as a separate root, change it
 * through the Transform and GameObject calls, and read back world poses. Rotations are compared by
 * the angle between them and not by components, since different numbers can describe the same
 * turn.
 */
#include "EngineFixture.h"

#include <cmath>
#include <functional>
#include <glm/gtc/epsilon.hpp>

namespace Platform::Testing {
namespace {

// Compares component by component, so a and b may differ by up to the tolerance on each axis.
// Angles do not wrap here: 359.99 is far from 0.
bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, tolerance));
}

// Degrees between two rotations.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. Rounding can
    // push the product of two unit quaternions just above 1, where acos gives NaN, hence the upper
    // limit.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

TEST(EulerAngles, TurnAboutZThenXThenY) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward, right, up; // where +Z, +X and +Y end up
    };
    // The combined rows fix the order. With {90, 90, 0} the pitch first takes up to +Z and the yaw
    // then takes +Z to +X. With {0, 90, 90} the roll first takes right to +Y, which the yaw leaves
    // alone; yaw first would have ended at -Z.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // yaw right
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // nose down
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},   // roll left
        {{90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}}, // nose down, then yaw
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // roll, then yaw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.euler));
        const glm::quat q = EulerToQuat(c.euler);
        EXPECT_TRUE(Near(q * glm::vec3(0, 0, 1), c.forward));
        EXPECT_TRUE(Near(q * glm::vec3(1, 0, 0), c.right));
        EXPECT_TRUE(Near(q * glm::vec3(0, 1, 0), c.up));
    }
}

TEST(EulerAngles, ReadBackInZeroTo360AndAtTheGimbalLockTheSameTurn) {
    struct Case {
        glm::vec3 euler, expected; // expected: the angles read back
    };
    // Angles come back in 0 to 360, so -30 reads as 330 and 720.5 as 0.5. The rows at 89 and 89.9
    // degrees must still return yaw and roll separately; only at 90 may they be merged.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{30, 0, 0}, {30, 0, 0}},         {{0, 180, 0}, {0, 180, 0}},
        {{10, 20, 30}, {10, 20, 30}}, {{-30, 45, 170}, {330, 45, 170}}, {{0, -90, 0}, {0, 270, 0}},
        {{89, 10, 5}, {89, 10, 5}},   {{89.9f, 10, 5}, {89.9f, 10, 5}}, {{0, 720.5f, 0}, {0, 0.5f, 0}},
        {{180, 0, 0}, {0, 180, 180}}, // upside down reads as turned about and rolled over
        {{90, 30, 0}, {90, 30, 0}},   // gimbal lock: the roll is folded into the yaw
        {{-90, 30, 0}, {270, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.euler));
        const glm::vec3 read = QuatToEuler(EulerToQuat(c.euler));
        EXPECT_TRUE(Near(read, c.expected, 0.01f)) << testing::PrintToString(read);
        // Also compares the turns themselves, so a set of angles that looks right but means
        // another rotation fails.
        EXPECT_LT(AngleBetween(EulerToQuat(read), EulerToQuat(c.euler)), 0.01f);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(read[axis], 0.0f);
            // The upper end is excluded, which rounding can break: a tiny negative angle such as
            // -0.000001 plus 360 is exactly 360 in a float.
            EXPECT_LT(read[axis], 360.0f);
        }
    }
    // At the lock any roll is the same turn as some yaw.
    const glm::vec3 locked = QuatToEuler(EulerToQuat({90, 30, 40}));
    EXPECT_LT(AngleBetween(EulerToQuat(locked), EulerToQuat({90, 30, 40})), 0.05f);
}

class TransformTest : public EngineTest {
protected:
    // Builds the tree with scales that are uniform on each object. That matters to the reparenting
    // test: an uneven scale above a turned child shears it, and no position, rotation and scale of
    // the child could then keep its world pose exactly.
    void SetUp() override {
        Load([this](Scene& s) {
            a = &s.CreateObject("A");
            a->transform.SetLocalPosition({1, 2, 3});
            a->transform.SetLocalRotation(EulerToQuat({0, 90, 0}));
            a->transform.SetLocalScale(glm::vec3(2.0f));
            b = &s.CreateObject("B");
            b->transform.SetLocalPosition({-4, 0, 1});
            b->transform.SetLocalRotation(EulerToQuat({30, -45, 10}));
            b->transform.SetLocalScale(glm::vec3(0.5f));
            child = &s.CreateObject("Child", a);
            child->transform.SetLocalPosition({0.5f, 0, 1});
            child->transform.SetLocalRotation(EulerToQuat({0, 0, 20}));
            grandchild = &s.CreateObject("Grandchild", child);
            grandchild->transform.SetLocalPosition({0, 1, 0});
        });
    }
    GameObject *a = nullptr, *b = nullptr, *child = nullptr, *grandchild = nullptr;
};

TEST_F(TransformTest, WorldPoseComposesParentsAndPointsMapBothWays) {
    // A turned right and doubled: the child's local (0.5, 0, 1) lies 1 right... in A's frame.
    EXPECT_TRUE(Near(child->transform.position(), glm::vec3(1, 2, 3) + glm::vec3(2, 0, -1)));
    // The child's own roll about Z leaves its forward alone, so only A's yaw shows.
    EXPECT_TRUE(Near(child->transform.forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(child->transform.lossyScale(), glm::vec3(2.0f)));
    const glm::vec3 p(0.3f, -2.0f, 7.0f);
    EXPECT_TRUE(Near(child->transform.InverseTransformPoint(child->transform.TransformPoint(p)), p));

    // Setting a world pose must be turned into local values below A, which is moved, turned and
    // scaled; reading it back goes through the parent again.
    child->transform.SetPosition({5, 5, 5});
    child->transform.SetRotation(EulerToQuat({10, 20, 30}));
    EXPECT_TRUE(Near(child->transform.position(), {5, 5, 5}));
    EXPECT_LT(AngleBetween(child->transform.rotation(), EulerToQuat({10, 20, 30})), 0.01f);
    EXPECT_TRUE(Near(child->transform.eulerAngles(), {10, 20, 30}, 0.01f));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
    // Goes to another root, to no parent and back to A, each time from where the last step left
    // it. The pose is read afresh before every move for that reason.
    for (GameObject* to : {b, static_cast<GameObject*>(nullptr), a}) {
        SCOPED_TRACE(to ? to->name : "no parent");
        const glm::vec3 position = child->transform.position();
        const glm::quat rotation = child->transform.rotation();
        const glm::vec3 scale = child->transform.lossyScale();
        const glm::vec3 deep = grandchild->transform.position();
        child->SetParent(to, true);
        EXPECT_EQ(child->parent(), to);
        EXPECT_TRUE(Near(child->transform.position(), position));
        EXPECT_LT(AngleBetween(child->transform.rotation(), rotation), 0.01f);
        EXPECT_TRUE(Near(child->transform.lossyScale(), scale));
        EXPECT_TRUE(Near(grandchild->transform.position(), deep)) << "the subtree goes along";
    }

    const glm::vec3 local = child->transform.localPosition();
    child->SetParent(b);
    // Compared exactly, because the local values must be left as they are and not worked out anew.
    EXPECT_EQ(child->transform.localPosition(), local) << "without keepWorld the local values stay";
    // A new child goes to the end of its parent's list.
    EXPECT_EQ(b->children().back(), child);
}

// The world pose worked out afresh from the local values, parent by parent.
glm::mat4 ChainMatrix(const Transform& t) {
    // The parent's matrix stands on the left, so a point goes through the local matrix first and
    // the root's last.
    return t.parent() ? ChainMatrix(*t.parent()) * t.LocalMatrix() : t.LocalMatrix();
}
glm::quat ChainRotation(const Transform& t) {
    // Kept apart from the matrix because the changes below include an uneven scale, after which a
    // rotation can't simply be read off the matrix.
    return t.parent() ? ChainRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

TEST_F(TransformTest, CachedWorldPosesFollowEveryChangeAboveThem) {
    // Each change comes after the grandchild's pose was read, so the answer must not be the cached one.
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes build on each other in this order: each starts from the tree the one before left
    // behind. They touch the root, the middle and the grandchild itself, and swap the parents, as
    // each of these must make a stored pose below it stale.
    const Change changes[] = {
        {"root moved",
         [&] {
             a->transform.SetLocalPosition({-2, 0.5f, 4});
         }},
        {"root turned",
         [&] {
             a->transform.SetLocalRotation(EulerToQuat({15, 200, -5}));
         }},
        {"root scaled",
         [&] {
             // Uneven on purpose as far as the check goes: from here on the world matrix may
             // contain shear, which the column comparison below covers and a comparison of scales
             // would not.
             a->transform.SetLocalScale({1, 3, 0.5f});
         }},
        {"middle moved in the world",
         [&] {
             child->transform.SetPosition({7, -1, 2});
         }},
        {"middle turned in the world",
         [&] {
             child->transform.SetRotation(EulerToQuat({0, 45, 90}));
         }},
        {"middle put below another root", [&] { child->SetParent(b); }},
        {"middle put below another root, keeping its world pose", [&] { child->SetParent(a, true); }},
        {"middle made a root", [&] { child->SetParent(nullptr); }},
        {"grandchild itself moved",
         [&] {
             grandchild->transform.SetLocalPosition({0, 2, 0.5f});
         }},
        {"root written with the same value", [&] { a->transform.SetLocalScale(a->transform.localScale()); }},
    };
    for (const Change& c : changes) {
        // The read that follows fills the cache before the change; without it there might be no
        // old pose that could wrongly be returned.
        SCOPED_TRACE(c.what);
        (void)grandchild->transform.position();
        c.apply();
        // Worked out after the change from local values alone, so it holds whatever the change did
        // to the tree. Its last column is the world position.
        const glm::mat4 expected = ChainMatrix(grandchild->transform);
        EXPECT_TRUE(Near(grandchild->transform.position(), glm::vec3(expected[3])));
        EXPECT_LT(AngleBetween(grandchild->transform.rotation(), ChainRotation(grandchild->transform)),
                  0.01f);
        const glm::mat4 world = grandchild->transform.WorldMatrix();
        for (int column = 0; column < 4; ++column)
            EXPECT_TRUE(Near(glm::vec3(world[column]), glm::vec3(expected[column])));
        EXPECT_EQ(scene().Validate(), "");
    }
}

TEST_F(TransformTest, ParentingBelowOwnDescendantIsRefused) {
    CallLog warnings;
    engine.warningSink = [&warnings](const std::string& w) { warnings.push_back(w); };
    // A would become its own ancestor, and any walk up or down the tree would go round for ever.
    // The call must leave both parent links alone and warn once.
    a->SetParent(grandchild, true);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(grandchild->parent(), child);
    EXPECT_EQ(warnings.size(), 1u);
    Frames(1); // walking the hierarchy still ends
    EXPECT_TRUE(Near(grandchild->transform.position(), child->transform.TransformPoint({0, 1, 0})));
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTargetAndKeepsUpright) {
    struct Case {
        glm::vec3 target;
        bool level; // up stays in the vertical plane and points upward
    };
    // The targets are offsets from the looker. Straight up and down are not level: forward is then
    // parallel to the vertical, so up lies flat and cannot have a positive y.
    const Case cases[] = {
        {{0, 0, 5}, true}, {{5, 0, 0}, true},  {{-3, 0, -3}, true}, {{0, 0, -4}, true},
        {{2, 3, 1}, true}, {{0, 5, 0}, false}, {{0, -5, 0}, false}, // straight up and down
    };
    // B is a root, while the grandchild has turned and scaled parents, so the world direction must
    // also be converted correctly to a local rotation.
    for (GameObject* looker : {b, grandchild}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << looker->name << " at " << testing::PrintToString(c.target));
            const glm::vec3 from = looker->transform.position();
            looker->transform.LookAt(from + c.target);
            const glm::vec3 f = looker->transform.forward();
            // Looking straight up or down makes the cross product with the vertical zero, and
            // normalizing a zero vector gives NaN.
            EXPECT_FALSE(glm::any(glm::isnan(f)));
            EXPECT_TRUE(Near(f, glm::normalize(c.target)));
            if (c.level) {
                // A right vector with no vertical part means no roll; the next check rules out
                // hanging upside down, which would pass this one too.
                EXPECT_NEAR(glm::dot(looker->transform.right(), glm::vec3(0, 1, 0)), 0.0f, 1e-4f);
                EXPECT_GT(looker->transform.up().y, 0.0f);
            }
            EXPECT_TRUE(Near(looker->transform.position(), from)) << "looking does not move";
        }
    }
    const glm::quat before = b->transform.rotation();
    // The direction has zero length here and can't be normalized, so the rotation must stay
    // exactly as it was.
    b->transform.LookAt(b->transform.position());
    EXPECT_EQ(b->transform.rotation(), before) << "a target on the spot changes nothing";
}

} // namespace
} // namespace Platform::Testing
