// Rigid bodies and the colliders below them, through the real loop: who hears a collider's
// triggers and contacts, and what a body added late makes of colliders that woke before it.

#include "EngineFixture.h"

#include <cmath>

namespace Platform::Testing {
namespace {

// Also notes contacts: "name:CollisionStay Other up|down".
class ContactRecorder final : public Recorder {
public:
    using Recorder::Recorder;
    void OnCollisionEnter(const Collision& c) override { NoteContact("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { NoteContact("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit " + c.other->gameObject().name); }

private:
    void NoteContact(const char* what, const Collision& c) {
        const char* way = c.normal.y > 0.5f ? " up" : c.normal.y < -0.5f ? " down" : " aside";
        Note(std::string(what) + " " + c.other->gameObject().name + way);
    }
};

// The entries of `who`, first of each distinct one, in order.
CallLog FirstOf(const CallLog& log, const std::string& who) {
    CallLog out;
    for (const std::string& e : log)
        if (e.rfind(who + ":", 0) == 0 && std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    return out;
}

using RigidbodyTest = EngineTest;

TEST_F(RigidbodyTest, TriggersReachTheColliderAndTheObjectOfTheBodyItHangsOn) {
    // A fighter (a kinematic body) walks its hit box, two levels down, through a trigger zone.
    Load([this](Scene& s) {
        GameObject& zone = s.CreateObject("Zone");
        BoxCollider& box = zone.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = glm::vec3(2.0f);
        AddRecorder(zone, "Zone");

        GameObject& fighter = s.CreateObject("Fighter");
        fighter.transform.SetLocalPosition({-4.02f, 0, 0});
        fighter.AddComponent<Rigidbody>().isKinematic = true;
        AddRecorder(fighter, "Fighter").onUpdate = [](Recorder& r) {
            r.transform().SetLocalPosition(r.transform().localPosition() + glm::vec3(0.05f, 0, 0));
        };
        AddRecorder(fighter, "FighterOff").SetEnabled(false);
        GameObject& arm = s.CreateObject("Arm", &fighter);
        AddRecorder(arm, "Arm"); // between the two: not the body's object
        GameObject& hitBox = s.CreateObject("HitBox", &arm);
        hitBox.AddComponent<BoxCollider>().size = glm::vec3(0.5f);
        AddRecorder(hitBox, "HitBox");
    });
    Frames(200);
    const CallLog triggers = Pick(log, {"Trigger"});
    EXPECT_EQ(FirstOf(triggers, "HitBox"),
              (CallLog{"HitBox:TriggerEnter Zone", "HitBox:TriggerStay Zone", "HitBox:TriggerExit Zone"}));
    EXPECT_EQ(FirstOf(triggers, "Fighter"),
              (CallLog{"Fighter:TriggerEnter Zone", "Fighter:TriggerStay Zone", "Fighter:TriggerExit Zone"}));
    EXPECT_EQ(FirstOf(triggers, "Zone"),
              (CallLog{"Zone:TriggerEnter HitBox", "Zone:TriggerStay HitBox", "Zone:TriggerExit HitBox"}));
    EXPECT_TRUE(FirstOf(triggers, "Arm").empty());
    EXPECT_TRUE(FirstOf(triggers, "FighterOff").empty());
    // The body's object hears each of them as often as the hit box itself.
    auto count = [&](const std::string& e) { return std::count(triggers.begin(), triggers.end(), e); };
    EXPECT_EQ(count("Fighter:TriggerEnter Zone"), 1);
    EXPECT_EQ(count("Fighter:TriggerStay Zone"), count("HitBox:TriggerStay Zone"));
    EXPECT_GT(count("Fighter:TriggerStay Zone"), 20);
}

TEST_F(RigidbodyTest, ContactsReachTheColliderAndTheObjectOfTheBodyItHangsOn) {
    // A ball falls on a shield that a kinematic fighter holds; the ball has its own body.
    Load([this](Scene& s) {
        GameObject& fighter = s.CreateObject("Fighter");
        fighter.AddComponent<Rigidbody>().isKinematic = true;
        fighter.AddComponent<ContactRecorder>(log, "Fighter");
        GameObject& shield = s.CreateObject("Shield", &fighter);
        shield.AddComponent<BoxCollider>().size = {4, 0.5f, 4};
        shield.AddComponent<ContactRecorder>(log, "Shield");

        GameObject& ball = s.CreateObject("Ball");
        ball.transform.SetLocalPosition({0, 2, 0});
        ball.AddComponent<Rigidbody>();
        ball.AddComponent<SphereCollider>();
        ball.AddComponent<ContactRecorder>(log, "Ball");
    });
    Frames(90);
    const CallLog contacts = Pick(log, {"Collision"});
    EXPECT_EQ(FirstOf(contacts, "Ball"),
              (CallLog{"Ball:CollisionEnter Shield up", "Ball:CollisionStay Shield up"}));
    EXPECT_EQ(FirstOf(contacts, "Shield"),
              (CallLog{"Shield:CollisionEnter Ball down", "Shield:CollisionStay Ball down"}));
    EXPECT_EQ(FirstOf(contacts, "Fighter"),
              (CallLog{"Fighter:CollisionEnter Ball down", "Fighter:CollisionStay Ball down"}));

    // The fighter steps away: both hear the contact end.
    Transform& fighter = scene().Find("Fighter")->transform;
    fighter.SetLocalPosition({10.0f, fighter.localPosition().y, fighter.localPosition().z});
    log.clear();
    Frames(3);
    EXPECT_EQ(FirstOf(Pick(log, {"CollisionExit"}), "Fighter"), CallLog{"Fighter:CollisionExit Ball"});
    EXPECT_EQ(FirstOf(Pick(log, {"CollisionExit"}), "Shield"), CallLog{"Shield:CollisionExit Ball"});
}

TEST_F(RigidbodyTest, BodyAddedAfterItsCollidersWokeMakesThemPartOfIt) {
    // The crate's box and the cart's wheel woke as plain colliders, the shield as part of the
    // fighter's body; then each gets a body of its own or of its parent.
    GameObject* crate = nullptr;
    GameObject* cart = nullptr;
    GameObject* shield = nullptr; // part of a kinematic fighter's body until it gets its own
    Load([&](Scene& s) {
        GameObject& floor = s.CreateObject("Floor");
        floor.transform.SetLocalPosition({0, -1, 0});
        floor.AddComponent<BoxCollider>().size = {40, 1, 40};
        crate = &s.CreateObject("Crate");
        crate->transform.SetLocalPosition({0, 3, 0});
        crate->AddComponent<BoxCollider>();

        GameObject& zone = s.CreateObject("Zone");
        zone.transform.SetLocalPosition({6, 3, 0});
        BoxCollider& box = zone.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = glm::vec3(2.0f);
        AddRecorder(zone, "Zone");
        cart = &s.CreateObject("Cart");
        cart->transform.SetLocalPosition({2, 3, 0});
        GameObject& wheel = s.CreateObject("Wheel", cart);
        wheel.AddComponent<SphereCollider>();

        GameObject& fighter = s.CreateObject("Fighter");
        fighter.transform.SetLocalPosition({-6, 3, 0});
        fighter.AddComponent<Rigidbody>().isKinematic = true;
        shield = &s.CreateObject("Shield", &fighter);
        shield->AddComponent<BoxCollider>();
    });
    Frames(10);
    EXPECT_EQ(crate->transform.position().y, 3.0f) << "a plain collider stays put";

    // Added to a hidden object so its fields are set before it wakes with the object.
    crate->SetActive(false);
    Rigidbody& body = crate->AddComponent<Rigidbody>();
    body.mass = 4.0f;
    crate->SetActive(true);
    cart->AddComponent<Rigidbody>().isKinematic = true;
    shield->AddComponent<Rigidbody>();
    Frames(1);
    body.AddImpulse({0, 0, 8});
    Frames(1);
    EXPECT_NEAR(body.velocity().z, 2.0f, 0.05f) << "the impulse meets the body's mass";
    Frames(60);
    EXPECT_LT(crate->transform.position().y, 1.0f) << "it falls as a dynamic body";
    EXPECT_GT(crate->transform.position().y, -0.1f) << "and lands on the floor";
    EXPECT_LT(shield->transform.position().y, 1.0f) << "the shield falls from the fighter's hand";
    EXPECT_EQ(scene().Find("Fighter")->transform.position().y, 3.0f);

    // A plain collider moved into a trigger goes unnoticed; a kinematic one is noticed.
    log.clear();
    for (int i = 0; i < 40; ++i) {
        cart->transform.SetLocalPosition(cart->transform.localPosition() + glm::vec3(0.1f, 0, 0));
        Frames(1);
    }
    EXPECT_FALSE(Pick(log, {"TriggerEnter Wheel"}).empty()) << "the wheel moves as the cart's kinematic part";
}

} // namespace
} // namespace Platform::Testing
