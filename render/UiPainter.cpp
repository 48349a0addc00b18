/*
 * Paints a scene's UI tree into an ImGui draw list. Draw stores the canvas that the other methods
 * read, then DrawObject recurses through the active objects, parents before children, so later
 * siblings and descendants land on top. Component rectangles are turned into pixels by the canvas,
 * and sizes given in reference units are multiplied by its scale. Along the way a pixel offset,
 * `sink`, passes from pressed buttons to their descendants so that labels move with the button
 * face. Plain images go to DrawImage and full-screen covers to DrawCover.
 */
#include "render/UiPainter.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"
#include "render/Icons.h"
#include "render/SceneWalk.h"
#include "render/TextPainter.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace Render {

namespace {

using Platform::UiImage;

const glm::vec4 kShadow{0.0f, 0.0f, 0.0f, 0.28f};
const glm::vec4 kInk{0.07f, 0.06f, 0.12f, 1.0f};
const glm::vec4 kSliderFill{1.0f, 0.80f, 0.22f, 1.0f};
// Images at least this large (reference units, both ways) are panels and get a shadow.
constexpr float kPanelSize = 120.0f;

// Moves the colour 70% of the way to its grey value, then darkens it by 15%, leaving alpha alone.
// Pure red has a grey of 0.3 and becomes about (0.43, 0.18, 0.18).
glm::vec4 Desaturate(glm::vec4 c) {
    const float grey = glm::dot(glm::vec3(c), glm::vec3(0.3f, 0.59f, 0.11f));
    return {glm::mix(glm::vec3(c), glm::vec3(grey), 0.7f) * 0.85f, c.w};
}

// The radius is a share of the shorter side: 200 by 60 with a share of 0.3 gives 18. A negative
// size gives 0.
float Rounding(glm::vec2 size, float share) {
    return std::max(0.0f, std::min(size.x, size.y) * share);
}

// Cuts the drawing off at a fraction of its width, so a partly filled shape keeps its full-size
// corners on the left. From x = 100 to 300, a fill of 0.25 clips at 150. The rectangle is
// intersected with the current clip, and the caller must pop it.
void ClipToFill(ImDrawList* list, glm::vec2 min, glm::vec2 max, float fill) {
    list->PushClipRect(Im(min), ImVec2(min.x + (max.x - min.x) * fill, max.y), true);
}

} // namespace

void UiPainter::Draw(const Platform::Scene& scene, const Canvas& canvas) {
    canvas_ = canvas;
    for (const Platform::GameObject* root : scene.roots())
        DrawObject(*root, glm::vec2(0.0f));
}

void UiPainter::DrawImage(const UiImage& image, glm::vec2 min, glm::vec2 max) {
    ImDrawList* list = canvas_.list;
    const glm::vec2 size = max - min;
    const float fill = std::clamp(image.fill, 0.0f, 1.0f);
    if (fill <= 0.0f || image.color.w <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) return;

    // A sprite with a known icon takes precedence over the image's shape, which is then ignored.
    if (const Icon icon = IconForSprite(image.sprite); icon != Icon::None) {
        if (SpriteGlows(image.sprite)) {
            const glm::vec2 c = (min + max) * 0.5f;
            const float r = 0.5f * std::min(size.x, size.y);
            // The glow is drawn before the clip is pushed, so it stays whole at a partial fill.
            // For an 80-pixel icon its outer circle has a radius of 50 and reaches past the
            // rectangle.
            list->AddCircleFilled(Im(c), r * 1.25f, ToColor({1.0f, 0.85f, 0.3f, 0.35f * image.color.w}), 40);
            list->AddCircleFilled(Im(c), r * 0.95f, ToColor({1.0f, 0.95f, 0.6f, 0.45f * image.color.w}), 40);
        }
        if (fill < 1.0f) ClipToFill(list, min, max, fill);
        DrawIcon(list, icon, (min + max) * 0.5f, std::min(size.x, size.y), image.color);
        if (fill < 1.0f) list->PopClipRect();
        return;
    }

    const ImU32 color = ToColor(image.color);
    // The limit is in reference units and the size in pixels: at a scale of 1.5 both sides must
    // reach 180 pixels.
    const bool panel = size.x >= kPanelSize * canvas_.scale && size.y >= kPanelSize * canvas_.scale;
    switch (image.shape) {
    case UiImage::Shape::Rect:
        if (fill < 1.0f) ClipToFill(list, min, max, fill);
        list->AddRectFilled(Im(min), Im(max), color);
        break;
    case UiImage::Shape::Rounded: {
        const float radius = Rounding(size, panel ? 0.12f : 0.35f);
        // A partly filled panel gets no shadow, because the shadow would still show the full
        // outline beneath the missing part.
        if (panel && fill >= 1.0f) {
            const glm::vec2 drop{0.0f, 6.0f * canvas_.scale};
            list->AddRectFilled(Im(min + drop), Im(max + drop),
                                ToColor(WithAlpha(kShadow, kShadow.w * image.color.w)), radius);
        }
        if (fill < 1.0f) ClipToFill(list, min, max, fill);
        list->AddRectFilled(Im(min), Im(max), color, radius);
        if (panel)
            list->AddRect(Im(min), Im(max), ToColor({1, 1, 1, 0.18f * image.color.w}), radius, 0,
                          std::max(1.0f, 2.0f * canvas_.scale));
        break;
    }
    case UiImage::Shape::Circle:
        if (fill < 1.0f) ClipToFill(list, min, max, fill);
        list->AddCircleFilled(Im((min + max) * 0.5f), 0.5f * std::min(size.x, size.y), color, 48);
        break;
    case UiImage::Shape::Cover:
        // No clip was pushed in this case, so skipping the pop below keeps the clip stack
        // balanced. Covers are drawn by DrawCover, called from DrawObject.
        return;
    }
    if (fill < 1.0f) list->PopClipRect();
}

// Darkens the whole canvas except for a round hole at `center`, whose radius follows the image's
// scale: closed at a scale of 1 or less, widest at 16 or more.
void UiPainter::DrawCover(const UiImage& image, glm::vec2 center) {
    ImDrawList* list = canvas_.list;
    const glm::vec4 dark{glm::vec3(image.color) * 0.12f + glm::vec3(0.02f, 0.02f, 0.04f), image.color.w};
    if (dark.w <= 0.0f) return;
    const ImU32 color = ToColor(dark);
    const glm::vec2 corners[4] = {{0, 0}, {canvas_.size.x, 0}, {0, canvas_.size.y}, canvas_.size};
    float farthest = 0.0f;
    for (glm::vec2 c : corners)
        farthest = std::max(farthest, glm::distance(center, c));
    const float halfDiagonal = 0.5f * glm::length(canvas_.size);

    const float scale = image.transform().lossyScale().x;
    // The hole clears the screen well before the opening tween's end, so a scene is in view
    // within its first second and its closing shows in the close tween's last half.
    const float open = std::clamp((scale - 1.0f) / 15.0f, 0.0f, 1.0f);
    // For a hole centred on 1280 by 720, the farthest corner is about 734 away and the full radius
    // about 771. The cover is therefore gone once `open` passes 0.952, at a scale of about 15.3.
    const float radius = open * std::max(farthest, halfDiagonal) * 1.05f;
    if (radius >= farthest) return;
    if (radius < 0.5f) {
        list->AddRectFilled(ImVec2(0, 0), Im(canvas_.size), color);
        return;
    }
    // The ring from the hole out past the screen's corners, in quads without edge smoothing so
    // neighbouring quads meet without seams; one smoothed circle softens the hole's edge.
    const int segments = 96;
    // Straight quad edges cut slightly inside the true circle, by about 0.4 pixels at a radius of
    // 738. The 4 extra pixels keep the corners covered.
    const float outer = farthest + 4.0f;
    // The flags belong to the whole draw list, so they are put back after the ring; otherwise
    // later fills would lose their smooth edges.
    const ImDrawListFlags flags = list->Flags;
    list->Flags &= ~ImDrawListFlags_AntiAliasedFill;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * glm::pi<float>() * static_cast<float>(i) / segments;
        const float a1 = 2.0f * glm::pi<float>() * static_cast<float>(i + 1) / segments;
        const glm::vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
        list->AddQuadFilled(Im(center + d0 * radius), Im(center + d0 * outer), Im(center + d1 * outer),
                            Im(center + d1 * radius), color);
    }
    list->Flags = flags;
    list->AddCircle(Im(center), radius + 0.5f, color, segments, 1.5f);
}

// Draws one object, then its children. Cover, button, slider and plain image exclude each other in
// that order, while a joystick and text are drawn in addition. `sink` is the downward shift, in
// pixels, gathered from pressed buttons higher in the tree.
void UiPainter::DrawObject(const Platform::GameObject& object, glm::vec2 sink) {
    if (!object.activeSelf()) return;
    const auto* rect = object.GetComponent<Platform::UiRect>();
    const auto* image = EnabledComponent<UiImage>(object);
    const auto* button = EnabledComponent<Platform::UiButton>(object);
    const auto* slider = EnabledComponent<Platform::UiSlider>(object);
    const auto* stick = EnabledComponent<Platform::Joystick>(object);
    const auto* text = EnabledComponent<Platform::UiText>(object);
    ImDrawList* list = canvas_.list;
    const float s = canvas_.scale;

    // Without a UiRect both corners stay at zero; the branches that need a rectangle test `rect`
    // first.
    glm::vec2 min{0.0f}, max{0.0f};
    if (rect) {
        const Platform::Rect r = rect->ScreenRect();
        min = canvas_.ToPixels(r.min) + sink;
        max = canvas_.ToPixels(r.max) + sink;
    }
    const glm::vec2 size = max - min;
    glm::vec2 childSink = sink;

    if (image && image->shape == UiImage::Shape::Cover) {
        DrawCover(*image, rect ? (min + max) * 0.5f : canvas_.size * 0.5f);
    } else if (rect && button) {
        glm::vec4 color = button->color;
        if (!button->interactable) color = Desaturate(color);
        const glm::vec4 lipColor = Shade(color, 0.55f);
        // The lip is the button's visible lower edge and also the distance it travels when
        // pressed: 8 pixels for a height of 100, never under 2.
        const float lip = std::max(2.0f, size.y * 0.08f);
        const float radius = Rounding(size, 0.3f);
        const bool down = button->pressed();
        if (down) {
            color = Shade(color, 0.78f);
            // Added to the inherited shift, not replacing it, so presses of nested buttons add up.
            childSink += glm::vec2(0.0f, lip);
        }
        // Only the face, its highlight, its border and its icon use this shift. The shadow and the
        // lip stay put, so a pressed face slides down over the lip.
        const glm::vec2 sunk{0.0f, down ? lip : 0.0f};
        if (color.w > 0.0f) {
            const glm::vec2 drop{0.0f, lip + 4.0f * s};
            list->AddRectFilled(Im(min + drop - glm::vec2(s, 0)), Im(max + drop + glm::vec2(s, 0)),
                                ToColor(WithAlpha(kShadow, kShadow.w * color.w)), radius + s);
            list->AddRectFilled(Im(min + glm::vec2(0, lip)), Im(max + glm::vec2(0, lip)), ToColor(lipColor),
                                radius);
            list->AddRectFilled(Im(min + sunk), Im(max + sunk), ToColor(color), radius);
            const glm::vec2 inset{std::max(2.0f, size.y * 0.06f)};
            list->AddRectFilled(Im(min + sunk + inset),
                                ImVec2(max.x - inset.x, min.y + sunk.y + size.y * 0.48f),
                                ToColor({1, 1, 1, 0.20f * color.w}), std::max(0.0f, radius - inset.x),
                                ImDrawFlags_RoundCornersTop);
            list->AddRect(Im(min + sunk), Im(max + sunk), ToColor(WithAlpha(kInk, 0.55f * color.w)), radius,
                          0, std::max(1.5f, 2.5f * s));
        }
        // On a button the image supplies only an icon, not a background. It sits outside the alpha
        // test above, so a button with a fully transparent colour can still show its icon.
        if (image) {
            if (const Icon icon = IconForSprite(image->sprite); icon != Icon::None)
                DrawIcon(list, icon, (min + max) * 0.5f + sunk, std::min(size.x, size.y) * 0.72f,
                         image->color);
        }
    } else if (rect && slider) {
        const float t = std::clamp(slider->NormalizedValue(), 0.0f, 1.0f);
        const float trackHalf = std::max(3.0f, size.y * 0.22f);
        const float cy = 0.5f * (min.y + max.y);
        const glm::vec2 trackMin{min.x, cy - trackHalf}, trackMax{max.x, cy + trackHalf};
        const glm::vec4 fillColor = image ? image->color : kSliderFill;
        list->AddRectFilled(Im(trackMin), Im(trackMax), ToColor({0.05f, 0.05f, 0.10f, 0.55f}), trackHalf);
        const float x = min.x + t * size.x;
        if (t > 0.0f) {
            // The fill is never narrower than the track is high, which leaves room for both
            // rounded ends. With a 60-pixel height and a 300-pixel width, a value of 0.02 ends at
            // 6 pixels but is drawn 26.4 wide.
            list->AddRectFilled(Im(trackMin), ImVec2(std::max(x, trackMin.x + 2.0f * trackHalf), trackMax.y),
                                ToColor(fillColor), trackHalf);
            list->AddRectFilled(
                ImVec2(trackMin.x + trackHalf * 0.6f, trackMin.y + trackHalf * 0.35f),
                ImVec2(std::max(x - trackHalf * 0.6f, trackMin.x + trackHalf), cy - trackHalf * 0.2f),
                ToColor({1, 1, 1, 0.25f}), trackHalf * 0.5f);
        }
        list->AddRect(Im(trackMin), Im(trackMax), ToColor(WithAlpha(kInk, 0.7f)), trackHalf, 0,
                      std::max(1.5f, 2.0f * s));
        // A slider that can't be moved has no knob and reads as a progress bar.
        if (slider->interactable) {
            const float r = std::max(6.0f, size.y * 0.5f);
            list->AddCircleFilled(ImVec2(x, cy + 3.0f * s), r, ToColor(kShadow), 32);
            list->AddCircleFilled(ImVec2(x, cy), r, ToColor({0.98f, 0.98f, 1.0f, 1.0f}), 32);
            list->AddCircleFilled(ImVec2(x, cy), r * 0.55f, ToColor({0.85f, 0.87f, 0.92f, 1.0f}), 32);
            list->AddCircle(ImVec2(x, cy), r, ToColor(WithAlpha(kInk, 0.8f)), 32, std::max(1.5f, 2.0f * s));
        }
    } else if (rect && image) {
        DrawImage(*image, min, max);
    }

    if (rect && stick) {
        // The rectangle's height is in reference units, so the scale is applied last: 200 high
        // with a handleRange of 0.5 and a scale of 1.5 gives 150 pixels.
        const float range = std::max(1.0f, (rect->ScreenRect().size().y) * stick->handleRange) * s;
        if (stick->isInput) {
            const glm::vec2 c = canvas_.ToPixels(stick->center()) + sink;
            // The stick's y axis points up while pixel y grows downward, hence the minus sign.
            const glm::vec2 knob = c + glm::vec2(stick->Direction().x, -stick->Direction().y) * range;
            list->AddCircleFilled(Im(c), range, ToColor({0.05f, 0.05f, 0.12f, 0.35f}), 48);
            list->AddCircle(Im(c), range, ToColor({1, 1, 1, 0.55f}), 48, std::max(2.0f, 3.0f * s));
            list->AddCircleFilled(Im(knob + glm::vec2(0, 3.0f * s)), range * 0.4f, ToColor(kShadow), 32);
            list->AddCircleFilled(Im(knob), range * 0.4f, ToColor({0.95f, 0.95f, 1.0f, 0.9f}), 32);
            list->AddCircle(Im(knob), range * 0.4f, ToColor(WithAlpha(kInk, 0.6f)), 32,
                            std::max(1.5f, 2.0f * s));
        } else {
            // While the stick is idle, a faint ring marks its resting place in the middle of its
            // rectangle.
            list->AddCircle(Im((min + max) * 0.5f), range, ToColor({1, 1, 1, 0.18f}), 48,
                            std::max(2.0f, 3.0f * s));
        }
    }

    if (text && !text->text.empty()) {
        // The text box is the object's own rectangle, else that of the nearest UiRect found
        // through its parents, else the whole canvas. The matching scale is chosen along with it.
        glm::vec2 boxMin = min, boxMax = max;
        float textScale = 1.0f;
        if (rect) {
            textScale = rect->AccumulatedScale().y;
        } else if (const auto* parentRect = object.GetComponentInParent<Platform::UiRect>()) {
            const Platform::Rect r = parentRect->ScreenRect();
            boxMin = canvas_.ToPixels(r.min) + sink;
            boxMax = canvas_.ToPixels(r.max) + sink;
            textScale = object.transform.lossyScale().y;
        } else {
            boxMin = canvas_.offset;
            boxMax = canvas_.offset + canvas_.size;
        }
        // True only when this object is itself a pressed button. Its own text then moves with the
        // face, just as its children's does through `childSink`.
        if (childSink != sink) {
            boxMin += childSink - sink;
            boxMax += childSink - sink;
        }
        const TextAlign align = text->align == Platform::UiText::Align::Left    ? TextAlign::Left
                                : text->align == Platform::UiText::Align::Right ? TextAlign::Right
                                                                                : TextAlign::Center;
        // A mirrored object has a negative scale, and without abs the font size would be negative
        // and DrawGameText would draw nothing. A size of 30 at a canvas scale of 1.5 gives 45
        // pixels.
        DrawGameText(list, canvas_.font, text->fontSize * s * std::abs(textScale), boxMin, boxMax - boxMin,
                     align, text->text, text->color);
    }

    for (const Platform::GameObject* child : object.children())
        DrawObject(*child, childSink);
}

} // namespace Render
