/*
 * Picks an icon from words in a sprite's name and draws it as vector shapes into an ImGui list.
 * DrawIcon settles the main colour and builds a Pen, which maps unit-square coordinates to pixels
 * and applies the icon's alpha to each colour; one function per shape then paints through it.
 * Later shapes cover earlier ones, so the order of calls inside each function matters.
 */
#include "render/Icons.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace Render {

namespace {

bool Has(const std::string& name, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (name.find(w) != std::string::npos) return true;
    return false;
}

// Icons are drawn in a unit square: (-0.5, -0.5) top left to (0.5, 0.5) bottom right. The
// main part is painted in `body` (shaded and lightened for its facets); details in fixed colours.
class Pen {
public:
    Pen(ImDrawList* list, glm::vec2 center, float size, glm::vec4 body, float alpha)
        : list_(list), center_(center), size_(size), body_(body), alpha_(alpha) {}

    // With centre (100, 100) and size 40, the unit point (0.46, -0.12) lands on (118.4, 95.2).
    // Positive y points down the screen.
    ImVec2 P(glm::vec2 unit) const { return Im(center_ + unit * size_); }
    float L(float unit) const { return unit * size_; }
    // Alpha is fixed at 1 because C() multiplies by the icon's alpha; passing on the colour's own
    // alpha would apply it twice.
    glm::vec4 Body(float shade = 1.0f) const { return {glm::vec3(body_) * shade, 1.0f}; }
    glm::vec4 Light(float towardWhite) const {
        return {glm::mix(glm::vec3(body_), glm::vec3(1.0f), towardWhite), 1.0f};
    }
    ImU32 C(glm::vec4 c) const { return ToColor({glm::vec3(c), c.w * alpha_}); }
    ImU32 Outline() const { return C({0.08f, 0.06f, 0.12f, 0.9f}); }
    // The width is 4.5% of the size but at least one pixel: 1.8 at size 40, and the minimum
    // applies below a size of about 22.
    float OutlineWidth() const { return std::max(1.0f, size_ * 0.045f); }

    void Circle(glm::vec2 c, float r, glm::vec4 fill, bool outline = true) const {
        list_->AddCircleFilled(P(c), L(r), C(fill), 40);
        if (outline) list_->AddCircle(P(c), L(r), Outline(), 40, OutlineWidth());
    }
    // A polygon that every ray from its centroid crosses once (stars, hearts, shields).
    void Polygon(const std::vector<glm::vec2>& unit, glm::vec4 fill, bool outline = true) const {
        std::vector<ImVec2> points;
        glm::vec2 centroid{0.0f};
        for (glm::vec2 u : unit) {
            points.push_back(P(u));
            centroid += u;
        }
        // This is the mean of the corners, not the centre of the area. It needs at least one
        // point, and every ray from it must cross the edge once or the fan below would paint
        // outside the shape.
        centroid /= static_cast<float>(unit.size());
        const ImDrawListFlags flags = list_->Flags;
        // With smoothing on, each triangle of the fan would get soft edges and the seams between
        // neighbours would show.
        list_->Flags &= ~ImDrawListFlags_AntiAliasedFill;
        const ImU32 col = C(fill);
        for (size_t i = 0; i < points.size(); ++i)
            list_->AddTriangleFilled(P(centroid), points[i], points[(i + 1) % points.size()], col);
        // The list is shared with whatever else is drawn into it, so the caller's flags are put
        // back.
        list_->Flags = flags;
        // The smoothed outline hides the fan's hard edges.
        list_->AddPolyline(points.data(), static_cast<int>(points.size()), outline ? Outline() : col,
                           ImDrawFlags_Closed, outline ? OutlineWidth() : 1.0f);
    }
    void Line(glm::vec2 a, glm::vec2 b, glm::vec4 color, float width) const {
        list_->AddLine(P(a), P(b), C(color), L(width));
    }
    ImDrawList* list() const { return list_; }

private:
    ImDrawList* list_;
    glm::vec2 center_;
    float size_;
    glm::vec4 body_;
    float alpha_;
};

// Corners alternate between the outer and inner radius, starting with a tip straight up at -90
// degrees. Five tips give ten corners 36 degrees apart.
std::vector<glm::vec2> StarPoints(int tips, float outer, float inner, glm::vec2 c = {0, 0}) {
    std::vector<glm::vec2> points;
    for (int i = 0; i < tips * 2; ++i) {
        const float a =
            -glm::pi<float>() / 2 + static_cast<float>(i) * glm::pi<float>() / static_cast<float>(tips);
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * r);
    }
    return points;
}

// Turns about the origin. As y points down, a positive angle is clockwise on screen: (0, -1)
// turned by 90 degrees becomes (1, 0).
std::vector<glm::vec2> Rotated(std::vector<glm::vec2> points, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    for (glm::vec2& p : points)
        p = {p.x * c - p.y * s, p.x * s + p.y * c};
    return points;
}

const glm::vec4 kGold{1.0f, 0.78f, 0.18f, 1};
const glm::vec4 kWhite{1, 1, 1, 1};

// The darker disc, 0.03 lower, shows only as a rim under the face and gives the coin its
// thickness.
void Coin(const Pen& pen) {
    pen.Circle({0, 0.03f}, 0.46f, pen.Body(0.72f));
    pen.Circle({0, 0}, 0.46f, pen.Body());
    pen.Circle({0, 0}, 0.33f, pen.Body(0.88f), false);
    pen.Polygon(StarPoints(5, 0.22f, 0.10f, {0, 0.01f}), pen.Light(0.5f), false);
    pen.Circle({-0.18f, -0.22f}, 0.07f, {1, 1, 1, 0.7f}, false);
}

// The whole gem is painted first and three facets go over it: a light top, a lighter middle and a
// dark right side. What stays uncovered, such as the lower left, keeps the base colour.
void Crystal(const Pen& pen) {
    const std::vector<glm::vec2> gem = {
        {-0.26f, -0.40f}, {0.26f, -0.40f}, {0.46f, -0.12f}, {0.0f, 0.46f}, {-0.46f, -0.12f}};
    pen.Polygon(gem, pen.Body());
    pen.Polygon({{-0.26f, -0.40f}, {0.26f, -0.40f}, {0.14f, -0.12f}, {-0.14f, -0.12f}}, pen.Light(0.6f),
                false);
    pen.Polygon({{-0.14f, -0.12f}, {0.14f, -0.12f}, {0.0f, 0.42f}}, pen.Light(0.3f), false);
    pen.Polygon({{0.14f, -0.12f}, {0.44f, -0.12f}, {0.02f, 0.42f}}, pen.Body(0.7f), false);
}

void Gear(const Pen& pen) {
    std::vector<glm::vec2> outline;
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth takes four of the 32 corners, 11.25 degrees apart: two at radius 0.47, then
        // two at 0.36. The first tooth's outer corners lie at 5.625 and 16.875 degrees, its inner
        // ones at 28.125 and 39.375.
        const float a =
            static_cast<float>(i) * 2.0f * glm::pi<float>() / (teeth * 4) + glm::pi<float>() / (teeth * 4);
        const float r = (i % 4 == 0 || i % 4 == 1) ? 0.47f : 0.36f;
        outline.push_back(glm::vec2(std::cos(a), std::sin(a)) * r);
    }
    pen.Polygon(outline, pen.Body());
    // The hub is a dark disc rather than an opening, so the background does not show through.
    pen.Circle({0, 0}, 0.16f, {0.25f, 0.27f, 0.32f, 1});
}

// The parts are laid out upright and turned 45 degrees clockwise, which points the blade to the
// upper right. The tip may therefore lie at -0.66, beyond the unit square: turned, it becomes
// about (0.47, -0.47).
void Sword(const Pen& pen) {
    const float angle = glm::pi<float>() / 4;
    auto shape = [&](std::vector<glm::vec2> p) { return Rotated(std::move(p), angle); };
    pen.Polygon(shape({{-0.07f, -0.56f}, {0.0f, -0.66f}, {0.07f, -0.56f}, {0.07f, 0.12f}, {-0.07f, 0.12f}}),
                pen.Body());
    pen.Polygon(shape({{-0.22f, 0.10f}, {0.22f, 0.10f}, {0.22f, 0.18f}, {-0.22f, 0.18f}}), kGold);
    pen.Polygon(shape({{-0.045f, 0.18f}, {0.045f, 0.18f}, {0.045f, 0.40f}, {-0.045f, 0.40f}}),
                {0.55f, 0.32f, 0.16f, 1});
    pen.Circle(Rotated({{0.0f, 0.46f}}, angle)[0], 0.07f, kGold);
}

void Shield(const Pen& pen) {
    const std::vector<glm::vec2> outer = {{-0.40f, -0.40f}, {0.0f, -0.46f}, {0.40f, -0.40f}, {0.38f, 0.04f},
                                          {0.22f, 0.30f},   {0.0f, 0.47f},  {-0.22f, 0.30f}, {-0.38f, 0.04f}};
    pen.Polygon(outer, kGold);
    // A copy at 78% leaves the gold shape visible as a border all round; the 0.40 corner moves in
    // to 0.312.
    std::vector<glm::vec2> inner;
    for (glm::vec2 p : outer)
        inner.push_back(p * 0.78f + glm::vec2(0, -0.01f));
    pen.Polygon(inner, pen.Body(), false);
    pen.Line({0, -0.33f}, {0, 0.34f}, kGold, 0.07f);
    pen.Line({-0.29f, -0.08f}, {0.29f, -0.08f}, kGold, 0.07f);
}

void Spell(const Pen& pen) {
    pen.Circle({0, 0}, 0.47f, {glm::vec3(pen.Body()), 0.35f}, false);
    pen.Circle({0, 0}, 0.34f, pen.Body());
    pen.Circle({0, 0}, 0.22f, pen.Light(0.35f), false);
    pen.Polygon(StarPoints(4, 0.30f, 0.07f), {1, 1, 1, 0.95f}, false);
    pen.Circle({-0.13f, -0.17f}, 0.05f, {1, 1, 1, 0.8f}, false);
}

void Lock(const Pen& pen) {
    ImDrawList* list = pen.list();
    // With y pointing down, the angles from pi to 2 pi trace the upper half of the circle. The
    // arc's ends sit at the top edge of the body, which is drawn later and covers them.
    list->PathArcTo(pen.P({0, -0.12f}), pen.L(0.22f), glm::pi<float>(), 2 * glm::pi<float>(), 24);
    list->PathStroke(pen.Outline(), 0, pen.L(0.16f));
    // PathStroke empties the path, so the arc is built again for the second stroke. At 0.09 over
    // 0.16, it leaves a dark edge of 0.035 on either side.
    list->PathArcTo(pen.P({0, -0.12f}), pen.L(0.22f), glm::pi<float>(), 2 * glm::pi<float>(), 24);
    list->PathStroke(pen.C({0.72f, 0.74f, 0.80f, 1}), 0, pen.L(0.09f));
    list->AddRectFilled(pen.P({-0.34f, -0.12f}), pen.P({0.34f, 0.44f}), pen.C(pen.Body()), pen.L(0.08f));
    list->AddRect(pen.P({-0.34f, -0.12f}), pen.P({0.34f, 0.44f}), pen.Outline(), pen.L(0.08f), 0,
                  pen.OutlineWidth());
    pen.Circle({0, 0.10f}, 0.07f, {0.30f, 0.20f, 0.10f, 1}, false);
    pen.Polygon({{-0.035f, 0.12f}, {0.035f, 0.12f}, {0.05f, 0.30f}, {-0.05f, 0.30f}},
                {0.30f, 0.20f, 0.10f, 1}, false);
}

void Heart(const Pen& pen) {
    std::vector<glm::vec2> points;
    for (int i = 0; i < 48; ++i) {
        const float t = static_cast<float>(i) / 48.0f * 2.0f * glm::pi<float>();
        // The exponent is a whole number, so pow accepts a negative sine and keeps its sign, which
        // gives the left half.
        const float x = 16.0f * std::pow(std::sin(t), 3.0f);
        const float y =
            13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        // The curve has y pointing up, hence the minus. Dividing by 34 fits it to the square: x
        // reaches 16 / 34, about 0.47, and the bottom point at t = pi becomes 17 / 34 - 0.02 =
        // 0.48.
        points.push_back(glm::vec2(x, -y) / 34.0f + glm::vec2(0, -0.02f));
    }
    pen.Polygon(points, pen.Body());
    pen.Circle({-0.18f, -0.16f}, 0.07f, {1, 1, 1, 0.6f}, false);
}

// The points describe an arrow to the right; a direction of -1 mirrors them to the left.
void Arrow(const Pen& pen, float direction) {
    const std::vector<glm::vec2> points = {{-0.38f, -0.12f}, {0.02f, -0.12f}, {0.02f, -0.36f}, {0.42f, 0.0f},
                                           {0.02f, 0.36f},   {0.02f, 0.12f},  {-0.38f, 0.12f}};
    std::vector<glm::vec2> turned;
    for (glm::vec2 p : points)
        turned.push_back({p.x * direction, p.y});
    pen.Polygon(turned, pen.Body());
}

// A hand pointing up with its index finger, the fingertip at the top of the square: drawn as
// one dark silhouette of its rounded parts, then the parts over it.
void Hand(const Pen& pen) {
    struct Part {
        glm::vec2 min, max;
        float rounding;
    };
    const Part parts[] = {
        {{-0.20f, -0.50f}, {-0.03f, 0.06f}, 0.085f}, // index finger
        {{-0.24f, -0.06f}, {0.30f, 0.40f}, 0.13f},   // palm
        {{-0.02f, -0.14f}, {0.12f, 0.06f}, 0.07f},   // curled fingers
        {{0.08f, -0.11f}, {0.21f, 0.08f}, 0.065f},   {{0.17f, -0.07f}, {0.30f, 0.10f}, 0.06f},
    };
    const glm::vec4 cuff{0.25f, 0.50f, 0.92f, 1};
    ImDrawList* list = pen.list();
    // Pen's outline width turned back into unit coordinates, since the rectangles are enlarged
    // before P() scales them. It is 0.045 at larger sizes, but 0.1 at size 10, where the one-pixel
    // minimum applies.
    const float edge = pen.OutlineWidth() / pen.L(1.0f);
    const glm::vec2 grow{edge * 1.2f};
    // All dark shapes come before any of the fills, so the parts merge into one silhouette without
    // outlines between them.
    for (const Part& p : parts)
        list->AddRectFilled(pen.P(p.min - grow), pen.P(p.max + grow), pen.Outline(),
                            pen.L(p.rounding + edge));
    list->AddRectFilled(pen.P(glm::vec2(-0.20f, 0.34f) - grow), pen.P(glm::vec2(0.28f, 0.50f) + grow),
                        pen.Outline(), pen.L(0.04f));
    // The thumb, folded across the palm.
    pen.Polygon({{-0.24f, 0.02f}, {-0.36f, -0.10f}, {-0.28f, -0.18f}, {-0.10f, 0.02f}, {-0.12f, 0.14f}},
                pen.Body(0.92f));
    // Filling the palm after the thumb also hides the part of the thumb's outline that reaches
    // inside it.
    for (const Part& p : parts)
        list->AddRectFilled(pen.P(p.min), pen.P(p.max), pen.C(pen.Body()), pen.L(p.rounding));
    list->AddRectFilled(pen.P({-0.20f, 0.34f}), pen.P({0.28f, 0.50f}), pen.C(cuff), pen.L(0.04f));
    pen.Line({-0.02f, 0.06f}, {0.27f, 0.06f}, pen.Body(0.8f), 0.02f);
    pen.Circle({-0.14f, -0.40f}, 0.03f, {1, 1, 1, 0.55f}, false); // the nail's shine
}

// The main part's own colour, when the image's colour is white.
glm::vec4 NaturalBody(Icon icon) {
    switch (icon) {
    case Icon::Coin:
    case Icon::Lock:
    case Icon::Star:
        return kGold;
    case Icon::Crystal:
        return {0.35f, 0.75f, 1.0f, 1};
    case Icon::Gear:
        return {0.78f, 0.80f, 0.85f, 1};
    case Icon::Sword:
        return {0.88f, 0.92f, 0.97f, 1};
    case Icon::Shield:
        return {0.25f, 0.50f, 0.92f, 1};
    case Icon::Spell:
        return {0.62f, 0.30f, 0.98f, 1};
    case Icon::Heart:
        return {0.95f, 0.25f, 0.30f, 1};
    case Icon::Hand:
        return {1.0f, 0.85f, 0.70f, 1};
    case Icon::ArrowRight:
    case Icon::ArrowLeft:
    case Icon::None:
        break;
    }
    // Arrows stay white.
    return kWhite;
}

} // namespace

Icon IconForSprite(std::string_view sprite) {
    // A lower-case copy makes the match ignore case. The cast to unsigned char is needed because
    // tolower is undefined for negative values other than EOF.
    std::string name(sprite);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.empty()) return Icon::None;
    // The first matching group wins, so the order of these tests matters: "Coin_Lock" becomes a
    // lock, not a coin.
    if (Has(name, {"lock"})) return Icon::Lock;
    if (Has(name, {"coin", "money", "gold"})) return Icon::Coin;
    if (Has(name, {"crystal", "gem", "diamond"})) return Icon::Crystal;
    if (Has(name, {"gear", "setting", "cog"})) return Icon::Gear;
    if (Has(name, {"sword", "attack"})) return Icon::Sword;
    if (Has(name, {"shield", "block"})) return Icon::Shield;
    if (Has(name, {"spell", "magic"})) return Icon::Spell;
    if (Has(name, {"heart", "health"})) return Icon::Heart;
    if (Has(name, {"star"})) return Icon::Star;
    if (Has(name, {"next", "arrowright", "arrow_right"})) return Icon::ArrowRight;
    if (Has(name, {"prev", "arrowleft", "arrow_left"})) return Icon::ArrowLeft;
    if (Has(name, {"hand", "finger", "pointer"})) return Icon::Hand;
    return Icon::None;
}

bool SpriteGlows(std::string_view sprite) {
    std::string name(sprite);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Has(name, {"glow"});
}

void DrawIcon(ImDrawList* list, Icon icon, glm::vec2 center, float size, glm::vec4 color) {
    // Sizes under two pixels and fully transparent icons draw nothing.
    if (size < 2.0f || color.w <= 0.0f || icon == Icon::None) return;
    // Near-white counts as untinted and takes the icon's natural colour; any other tint replaces
    // the main part's colour. The alpha applies in both cases.
    const bool white = color.x > 0.98f && color.y > 0.98f && color.z > 0.98f;
    const Pen pen(list, center, size, white ? NaturalBody(icon) : color, color.w);
    switch (icon) {
    case Icon::None:
        break;
    case Icon::Coin:
        Coin(pen);
        break;
    case Icon::Crystal:
        Crystal(pen);
        break;
    case Icon::Gear:
        Gear(pen);
        break;
    case Icon::Sword:
        Sword(pen);
        break;
    case Icon::Shield:
        Shield(pen);
        break;
    case Icon::Spell:
        Spell(pen);
        break;
    case Icon::Lock:
        Lock(pen);
        break;
    case Icon::Heart:
        Heart(pen);
        break;
    case Icon::Star:
        // The shift of 0.03 centres the star better: its tips reach from -0.45 at the top to about
        // 0.42 at the bottom.
        pen.Polygon(StarPoints(5, 0.48f, 0.21f, {0, 0.03f}), pen.Body());
        break;
    case Icon::ArrowRight:
        Arrow(pen, 1.0f);
        break;
    case Icon::ArrowLeft:
        Arrow(pen, -1.0f);
        break;
    case Icon::Hand:
        Hand(pen);
        break;
    }
}

} // namespace Render
