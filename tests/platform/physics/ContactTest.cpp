#include "EngineFixture.h"

#include <cmath>

namespace Platform::Testing {
namespace {

// Writes the normal of every contact stay and every exit it hears.
class ContactLog final : public Component {
public:
    struct Entry {
        std::string other;
        bool exit;
        glm::vec3 normal;
    };
    std::vector<Entry> entries;
    void OnCollisionStay(const Collision& c) override {
        entries.push_back({c.other->gameObject().name, false, c.normal});
    }
    void OnCollisionExit(const Collision& c) override {
        entries.push_back({c.other->gameObject().name, true, c.normal});
    }
    const Entry* Last(const std::string& other) const {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->other == other) return &*it;
        return nullptr;
    }
};

// A 1 m crate on a floor, with a wall 3 m along +x.
class ContactTest : public EngineTest {
protected:
    void SetUp() override {
        Load([this](Scene& s) {
            GameObject& floor = s.CreateObject("Floor");
            floor.transform.SetLocalPosition({0, -0.5f, 0});
            floor.AddComponent<BoxCollider>().size = {40, 1, 40};
            GameObject& wall = s.CreateObject("Wall");
            wall.transform.SetLocalPosition({3.5f, 1, 0});
            wall.AddComponent<BoxCollider>().size = {1, 2, 40};

            crateObject = &s.CreateObject("Crate");
            crateObject->transform.SetLocalPosition({0, 0.5f, 0});
            body = &crateObject->AddComponent<Rigidbody>();
            crate = &crateObject->AddComponent<BoxCollider>();
            contacts = &crateObject->AddComponent<ContactLog>();
        });
        Frames(30); // settled on the floor
    }
    float SpeedX() const { return body->velocity().x; }

    GameObject* crateObject = nullptr;
    Rigidbody* body = nullptr;
    BoxCollider* crate = nullptr;
    ContactLog* contacts = nullptr;
};

TEST_F(ContactTest, StayCarriesTheNormalTowardTheBodyAndExitFollowsTheLastTouch) {
    const ContactLog::Entry* floor = contacts->Last("Floor");
    ASSERT_TRUE(floor);
    EXPECT_FALSE(floor->exit);
    EXPECT_NEAR(floor->normal.y, 1.0f, 1e-3f);

    // Slid into the wall: the wall's normal points back along -x, flat.
    crate->SetFriction(0.0f);
    body->SetVelocity({3, 0, 0});
    Frames(60);
    const ContactLog::Entry* wall = contacts->Last("Wall");
    ASSERT_TRUE(wall);
    EXPECT_NEAR(wall->normal.x, -1.0f, 1e-2f);
    EXPECT_LT(std::abs(wall->normal.y), 0.1f);

    // Lifted by code, away from everything: both contacts end.
    crateObject->transform.SetLocalPosition({0, 5, 0});
    contacts->entries.clear();
    Frames(2);
    ASSERT_TRUE(contacts->Last("Floor") && contacts->Last("Wall"));
    EXPECT_TRUE(contacts->Last("Floor")->exit);
    EXPECT_TRUE(contacts->Last("Wall")->exit);
}

TEST_F(ContactTest, FrictionSetAtRunTimeTakesEffectOnTheNextStep) {
    EXPECT_FLOAT_EQ(crate->friction, 0.6f);
    crate->SetFriction(0.0f);
    EXPECT_FLOAT_EQ(crate->friction, 0.0f);
    body->SetVelocity({-2, 0, 0});
    Frames(3); // contact points made before the change may rub for one more step
    const float sliding = SpeedX();
    EXPECT_LT(sliding, -1.9f);
    Frames(30);
    EXPECT_NEAR(SpeedX(), sliding, 1e-4f) << "nothing rubs at 0";

    // 0.6 against the floor's 0.6: about 3.5 m/s² of braking, at rest within 0.6 s.
    crate->SetFriction(0.6f);
    Frames(6);
    EXPECT_GT(SpeedX(), -1.8f);
    Frames(36);
    EXPECT_NEAR(SpeedX(), 0.0f, 0.01f);
}

TEST_F(ContactTest, CodeMovingASimulatedBodyTeleportsIt) {
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    crateObject->transform.SetLocalPosition({-5, 0.5f, 2});
    crateObject->transform.SetLocalRotation(turned);
    Frames(1);
    EXPECT_NEAR(glm::length(crateObject->transform.position() - glm::vec3(-5, 0.5f, 2)), 0.0f, 0.01f);
    EXPECT_GT(std::abs(glm::dot(crateObject->transform.rotation(), turned)), 0.9999f);
    // Left alone again, the body keeps its own pose: it rests where it was put.
    Frames(30);
    EXPECT_NEAR(crateObject->transform.position().x, -5.0f, 0.01f);
}

} // namespace
} // namespace Platform::Testing
