// Screenshots of small scenes drawn by the real window: the world, outlines, blending,
// labels, particles, the cover image and the vibration flash.

#include "WindowSession.h"

namespace WindowTests {
namespace {

// The tests find things by these colours, so a count can be tied to one object as long as nothing
// else in the scene comes close. ToPixel turns kSky into 51, 140, 217, which the showcase then
// looks for within 3 per channel.
const glm::vec4 kSky{0.20f, 0.55f, 0.85f, 1.0f};
const glm::vec4 kButton{1.0f, 0.55f, 0.10f, 1.0f};
const glm::vec4 kLabel{0.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kSpark{1.0f, 0.15f, 0.90f, 1.0f};
const glm::vec4 kGrass{0.35f, 0.70f, 0.30f, 1.0f};

// Lighting changes a red surface's brightness, so this takes a range instead of one colour. The
// soldiers' red is 217, 38, 31 unlit and may fall to about half its brightness before r drops to
// 110. The orange battle button, with g at 140, stays out.
bool Reddish(Pixel p) {
    return p.r > 110 && p.g < 70 && p.b < 70;
}

// A battlefield in miniature with a mobile game's UI over it.
void Showcase(Scene& scene) {
    AddCamera(scene, {0, 7, -11}, {0, 0, 1}, kSky);
    AddMesh(scene, "Ground", Primitive::Plane, {0, 0, 6}, kGrass, glm::vec3(3, 1, 2));
    const glm::vec4 red{0.85f, 0.15f, 0.12f, 1}, blue{0.15f, 0.35f, 0.9f, 1};
    for (int i = 0; i < 4; ++i) {
        AddMesh(scene, "Red", Primitive::Capsule, {-4.5f + i * 3.0f, 1.0f, 4.5f}, red, glm::vec3(0.9f));
        AddMesh(scene, "Blue", Primitive::Capsule, {-4.5f + i * 3.0f, 1.0f, -1.5f}, blue, glm::vec3(0.9f));
    }
    AddMesh(scene, "Crate", Primitive::Box, {-2, 0.6f, 1.5f}, {0.75f, 0.55f, 0.3f, 1}, glm::vec3(1.2f));
    AddMesh(scene, "Ball", Primitive::Sphere, {0, 0.7f, 1.5f}, {0.95f, 0.9f, 0.3f, 1}, glm::vec3(1.4f));
    AddMesh(scene, "Pillar", Primitive::Cylinder, {2.2f, 1.0f, 1.5f}, {0.6f, 0.4f, 0.8f, 1}, glm::vec3(1.0f));
    // This capsule carries the outline and the world label that the showcase test looks for. It
    // stands a little higher than the two rows.
    MeshRenderer& held = AddMesh(scene, "Held", Primitive::Capsule, {4.5f, 1.4f, 1.5f}, blue);
    held.material().SetFloat("_OutlineWidth", 2.0f);
    held.gameObject().AddComponent<WorldLabel>().text = "7";
    held.gameObject().GetComponent<WorldLabel>()->height = 1.6f;
    held.gameObject().GetComponent<WorldLabel>()->color = kLabel;
    GameObject& burst = scene.CreateObject("Burst");
    burst.transform.localPosition = {-4.5f, 2.5f, 1.5f};
    ParticleSystem& sparks = burst.AddComponent<ParticleSystem>();
    sparks.settings.color = kSpark;
    // The burst starts by itself, as nothing in the test calls it. Without gravity the sparks
    // spread from their origin instead of falling, which keeps them in view for the capture.
    sparks.settings.playOnAwake = true;
    sparks.settings.burstCount = 40;
    sparks.settings.size = 0.45f;
    sparks.settings.gravity = 0.0f;
    sparks.settings.speed = 1.5f;

    // Anchor and pivot are both the middle of the top edge, so the bar hangs 12 below the top of
    // the screen and stays centred. The icons and amounts in it are placed from its left edge, the
    // second pair 270 further on.
    GameObject& top = AddUi(scene, "TopBar", nullptr, {0.5f, 0}, {0, 12}, {560, 70}, {0.5f, 0});
    AddImage(top, {0.1f, 0.1f, 0.2f, 0.6f});
    const char* icons[] = {"coin", "crystal"};
    for (int i = 0; i < 2; ++i) {
        GameObject& icon = AddUi(scene, icons[i], &top, {0, 0.5f}, {50.0f + i * 270.0f, 0}, {54, 54});
        AddImage(icon, glm::vec4(1), UiImage::Shape::Rect, icons[i]);
        GameObject& amount = AddUi(scene, "Amount", &top, {0, 0.5f}, {150.0f + i * 270.0f, 0}, {150, 54});
        AddText(amount, i == 0 ? "1250" : "80", 40, glm::vec4(1));
    }
    GameObject& settings = AddUi(scene, "SettingsButton", nullptr, {1, 0}, {-20, 20}, {84, 84}, {1, 0});
    settings.AddComponent<UiButton>().color = {0.45f, 0.5f, 0.6f, 1};
    AddImage(settings, glm::vec4(1), UiImage::Shape::Rect, "gear");

    // On the 1280x720 screen the panel covers x 20 to 270 and y 195 to 525. The health bar check
    // in the test works from these numbers, so moving or resizing the panel means changing that
    // check too.
    GameObject& panel = AddUi(scene, "Panel", nullptr, {0, 0.5f}, {20, 0}, {250, 330}, {0, 0.5f});
    AddImage(panel, {0.12f, 0.12f, 0.25f, 0.8f});
    const char* row[] = {"sword", "shield", "spell", "lock"};
    for (int i = 0; i < 4; ++i) {
        GameObject& icon = AddUi(scene, row[i], &panel, {0.5f, 0}, {-90.0f + i * 60.0f, 45}, {52, 52});
        AddImage(icon, glm::vec4(1), UiImage::Shape::Rect, row[i]);
    }
    GameObject& health = AddUi(scene, "Health", &panel, {0.5f, 0}, {0, 110}, {210, 34});
    AddImage(health, {0.05f, 0.05f, 0.1f, 0.7f});
    GameObject& healthFill = AddUi(scene, "Fill", &health, {0.5f, 0.5f}, {0, 0}, {210, 34});
    // The fill has the same rectangle as its dark backing, so the part left unfilled shows the
    // backing's colour. The bar spans x 40 to 250, and 0.65 of its 210 ends the green near x 176.
    AddImage(healthFill, {0.3f, 0.85f, 0.3f, 1}).fill = 0.65f;
    GameObject& sliderObject = AddUi(scene, "SensitivitySlider", &panel, {0.5f, 0}, {0, 175}, {200, 36});
    UiSlider& slider = sliderObject.AddComponent<UiSlider>();
    // The maximum is set before the value, so 6 is given against a range that already ends at 10.
    slider.maxValue = 10;
    slider.SetValue(6);
    GameObject& label = AddUi(scene, "LevelText", &panel, {0.5f, 0}, {0, 250}, {230, 60});
    AddText(label, "Level 3", 44, {1.0f, 0.85f, 0.2f, 1});
    GameObject& note = AddUi(scene, "Note", &panel, {0.5f, 0}, {0, 300}, {230, 30});
    AddText(note, "left aligned", 22, glm::vec4(1)).align = UiText::Align::Left;

    // The stick covers x 960 to 1260 and y 400 to 700, with its centre at 1110, 550. Its left part
    // overlaps the hero button, which reaches x 1050, so the test's fingers must land outside the
    // shared strip.
    GameObject& stick = AddUi(scene, "MoveJoystick", nullptr, {1, 1}, {-20, -20}, {300, 300}, {1, 1});
    stick.AddComponent<Joystick>();

    GameObject& buy = AddUi(scene, "BuyButton", nullptr, {0.5f, 1}, {-300, -30}, {220, 90}, {0.5f, 1});
    UiButton& buyButton = buy.AddComponent<UiButton>();
    buyButton.color = {0.3f, 0.75f, 0.3f, 1};
    buyButton.interactable = false;
    AddText(buy, "BUY 100", 36, glm::vec4(1));
    GameObject& hero = AddUi(scene, "HeroButton0", nullptr, {0.5f, 1}, {300, -30}, {220, 90}, {0.5f, 1});
    hero.AddComponent<UiButton>().color = {0.3f, 0.5f, 0.95f, 1};
    AddText(hero, "HERO", 36, glm::vec4(1));

    GameObject& play = AddUi(scene, "BattleButton", nullptr, {0.5f, 1}, {0, -30}, {320, 110}, {0.5f, 1});
    play.AddComponent<UiButton>().color = kButton;
    // The text sits on a child object here, while the BUY and HERO texts sit on the button object
    // itself, so the showcase covers both arrangements.
    GameObject& playText = scene.CreateObject("Label", &play);
    AddText(playText, "BATTLE", 54, glm::vec4(1));
}

TEST(SceneDrawing, ShowcaseShowsWorldAndUiInTheirColours) {
    Session s;
    s.Load(Showcase);
    // One finger holds the hero button down, another drags the joystick up and right.
    const Image image = Shoot(s.engine, "showcase", 6, [](Engine& engine, int frame) {
        // Finger 1 lands on the hero button's centre, left of the stick's edge at x 960. Finger 2
        // lands in the stick, right of the button's edge at x 1050. The ids must differ, and the
        // later move must repeat id 2 to continue the same drag, here 60 right and 60 up.
        if (frame == 1) {
            engine.QueuePointer({PointerInput::Kind::Down, 1, {940, 645}});
            engine.QueuePointer({PointerInput::Kind::Down, 2, {1080, 560}});
        }
        if (frame == 2) engine.QueuePointer({PointerInput::Kind::Move, 2, {1140, 500}});
    });
    // A missing picture ends the test here, before the counts below could fail with misleading
    // messages. The regions they use are written for exactly 1280x720.
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);
    EXPECT_LT(DominantShare(image), 0.6);

    // The sky behind the world, above the ground's far edge.
    EXPECT_GT(CountWhere(
                  image, [](Pixel p) { return Near(p, ToPixel(kSky), 3); }, 0, 0, 1280, 150),
              20000);
    // The battle button's face (its lower half has no highlight).
    EXPECT_GT(CountNear(image, kButton, 6), 8000);
    // White label letters on the button: the bottom middle of the screen.
    EXPECT_GT(CountWhere(
                  image, [](Pixel p) { return p.r > 240 && p.g > 240 && p.b > 240; }, 480, 580, 800, 700),
              800);
    // Lit red soldiers: some shade of red, not one flat colour.
    EXPECT_GT(CountWhere(image, Reddish), 1500);
    // The held soldier's outline and its level label, the sparks.
    EXPECT_GT(CountWhere(image, [](Pixel p) { return p.r > 240 && p.g > 230 && p.b > 130 && p.b < 185; }),
              150);
    EXPECT_GT(CountNear(image, kLabel, 20), 100);
    // Sparks get about 50 of room per channel around 255, 38, 230, against 20 for the label, so
    // blended or shaded sparks still count.
    EXPECT_GT(CountWhere(image, [](Pixel p) { return p.r > 200 && p.g < 90 && p.b > 180; }), 100);
    // The half-filled bar: green left of its middle, none right of it.
    const int barTop = 720 / 2 - 165 + 110 - 17 + 4, barBottom = barTop + 26;
    // The two regions stand clear of the fill's end near x 176: the first lies wholly in the green
    // part, the second wholly in the empty part. The rows, 292 to 317, keep 4 away from the bar's
    // top and bottom edges.
    auto green = [](Pixel p) { return p.g > 180 && p.r < 120 && p.b < 120; };
    EXPECT_GT(CountWhere(image, green, 60, barTop, 150, barBottom), 1000);
    EXPECT_EQ(CountWhere(image, green, 210, barTop, 250, barBottom), 0);
}

TEST(SceneDrawing, PlaneIsSolidFromAboveAndInvisibleFromBelow) {
    const glm::vec4 plane{0.9f, 0.2f, 0.2f, 1.0f};
    for (float eyeHeight : {6.0f, -6.0f}) {
        Session s;
        s.Load([&](Scene& scene) {
            // Just the height changes sign, so the two views mirror each other and a difference in
            // the picture can come only from which side of the plane is seen.
            AddCamera(scene, {0, eyeHeight, -4}, {0, 0, 0}, kSky);
            AddMesh(scene, "Ground", Primitive::Plane, {0, 0, 0}, plane);
        });
        const Image image = Shoot(s.engine, eyeHeight > 0 ? "plane_above" : "plane_below", 2);
        ASSERT_FALSE(image.empty());
        const int red = CountWhere(image, Reddish);
        // From above, the plane must fill more than a third of the frame, 307200 pixels. From
        // below, a single reddish pixel fails the test.
        if (eyeHeight > 0)
            EXPECT_GT(red, 1280 * 720 / 3);
        else
            EXPECT_EQ(red, 0);
    }
}

TEST(SceneDrawing, OutlineFollowsTheMaterialWidth) {
    int outlinePixels[2] = {0, 0};
    for (int outlined = 0; outlined < 2; ++outlined) {
        Session s;
        s.Load([&](Scene& scene) {
            // The background, about 26, 26, 38, and the box, about 77, 77, 204, are both far below
            // the r > 200 that the count asks for, so what it finds is the outline. The run with
            // width 0 proves it by expecting none.
            AddCamera(scene, {0, 2, -6}, {0, 1, 0}, {0.1f, 0.1f, 0.15f, 1});
            MeshRenderer& soldier =
                AddMesh(scene, "Soldier", Primitive::Box, {0, 1, 0}, {0.3f, 0.3f, 0.8f, 1});
            soldier.gameObject().transform.SetEulerAngles({0, 30, 0});
            soldier.material().SetFloat("_OutlineWidth", outlined ? 2.0f : 0.0f);
        });
        const Image image = Shoot(s.engine, outlined ? "outline_on" : "outline_off", 2);
        outlinePixels[outlined] =
            CountWhere(image, [](Pixel p) { return p.r > 200 && p.g > 190 && p.b > 110 && p.b < 200; });
    }
    EXPECT_EQ(outlinePixels[0], 0);
    EXPECT_GT(outlinePixels[1], 1500);
}

TEST(SceneDrawing, SeeThroughMaterialBlendsWithWhatIsBehind) {
    Session s;
    s.Load([](Scene& scene) {
        AddCamera(scene, {0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
        // The wall lies behind the glass on the line through the screen's centre. The wall has no
        // blue and the glass no red, so a centre pixel with both can come only from blending. With
        // plain covering, one of the two channels would stay near 0.
        AddMesh(scene, "Wall", Primitive::Box, {0, 0, 2}, {1, 0, 0, 1}, glm::vec3(8, 8, 0.2f));
        AddMesh(scene, "Glass", Primitive::Box, {0, 0, 0}, {0, 0, 1, 0.5f}, glm::vec3(1.5f));
    });
    const Image image = Shoot(s.engine, "blend", 2);
    const Pixel centre = image.At(640, 360);
    EXPECT_GT(centre.r, 40);
    EXPECT_GT(centre.b, 40);
}

TEST(SceneDrawing, CoverImageOpensLikeAnIris) {
    const glm::vec4 light{0.9f, 0.9f, 0.9f, 1.0f};
    auto dark = [](Pixel p) { return p.r < 40 && p.g < 40 && p.b < 40; };
    struct Case {
        float scale;
        bool centreDark, cornerDark;
    };
    // The scale is what opens the cover: at 1 it hides everything, at 12 the centre is clear but
    // the corners are not, and at 35 the corners are clear too.
    for (const Case c : {Case{1.0f, true, true}, Case{12.0f, false, true}, Case{35.0f, false, false}}) {
        Session s;
        s.Load([&](Scene& scene) {
            AddCamera(scene, {0, 0, -5}, {0, 0, 0}, light);
            GameObject& cover = AddUi(scene, "Cover", nullptr, {0.5f, 0.5f}, {0, 0}, {0, 0});
            // The size given is zero, so the cover's extent comes from stretching.
            cover.GetComponent<UiRect>()->stretch = true;
            cover.transform.localScale = glm::vec3(c.scale);
            AddImage(cover, {0, 0, 0, 1}, UiImage::Shape::Cover);
        });
        const Image image = Shoot(s.engine, "cover_" + std::to_string(static_cast<int>(c.scale)), 2);
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(dark(image.At(640, 360)), c.centreDark);
        EXPECT_EQ(dark(image.At(5, 5)), c.cornerDark);
        // This point mirrors 5, 5 through the screen's centre, so an opening that is off centre
        // would show up as a difference between the corners.
        EXPECT_EQ(dark(image.At(1274, 714)), c.cornerDark);
    }
}

TEST(SceneDrawing, DrawsTheSceneThatReplacedTheFirstMidRun) {
    const glm::vec4 second{0.8f, 0.3f, 0.6f, 1.0f};
    Session s;
    // The engine keeps this builder and runs it later, and it refers to `second`, which is
    // therefore declared before the session and outlives it.
    s.engine.RegisterScene(2, [&](Scene& scene) { AddCamera(scene, {0, 0, -5}, {0, 0, 0}, second); });
    s.Load([](Scene& scene) {
        AddCamera(scene, {0, 0, -5}, {0, 0, 0}, kSky);
        for (int i = 0; i < 10; ++i)
            AddMesh(scene, "Box", Primitive::Box, {i - 5.0f, 0, 0}, glm::vec4(1));
    });
    const Image image = Shoot(s.engine, "replaced", 6, [](Engine& engine, int frame) {
        // One of the ten boxes goes a frame before the whole scene does, so the window has to draw
        // after a single removal and again after a full replacement.
        if (frame == 1) engine.scene()->Destroy(*engine.scene()->Find("Box"));
        if (frame == 2) engine.LoadScene(2);
    });
    // The second scene holds just a camera, so its background must take more than 829440 of the
    // 921600 pixels. Boxes or sky kept from the first scene would eat into that.
    EXPECT_GT(CountNear(image, second, 3), 1280 * 720 * 9 / 10);
}

TEST(SceneDrawing, VibrationPulseFlashesTheBorder) {
    Session s;
    s.Load([](Scene& scene) { AddCamera(scene, {0, 0, -5}, {0, 0, 0}, {0.1f, 0.1f, 0.1f, 1}); });
    auto orange = [](Pixel p) { return p.r > 150 && p.g > 60 && p.g < 160 && p.b < 80; };
    // The calm run uses the same scene without the pulse. It must hold no orange anywhere, so the
    // orange in the other run comes from the vibration.
    const Image calm = Shoot(s.engine, "vibration_off", 3);
    Session t;
    t.Load([](Scene& scene) { AddCamera(scene, {0, 0, -5}, {0, 0, 0}, {0.1f, 0.1f, 0.1f, 1}); });
    const Image shaken = Shoot(t.engine, "vibration_on", 3, [](Engine& engine, int frame) {
        if (frame == 1) engine.vibration().Vibrate(5000);
    });
    EXPECT_EQ(CountWhere(calm, orange), 0);
    // The strip along the top edge has 1280 x 8 = 10240 pixels, and about half of them must be
    // orange.
    EXPECT_GT(CountWhere(shaken, orange, 0, 0, 1280, 8), 5000);
}

} // namespace
} // namespace WindowTests
