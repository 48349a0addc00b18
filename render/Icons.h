#pragma once
// Simple drawn pictures for the sprite names the game uses; an unknown name has none and the
// image is drawn as its plain shape.

#include "render/Canvas.h"

#include <string_view>

namespace Render {

enum class Icon {
    None,
    Coin,
    Crystal,
    Gear,
    Sword,
    Shield,
    Spell,
    Lock,
    Heart,
    Star,
    ArrowRight,
    ArrowLeft,
    Hand
};

// By a word in the name, case ignored: "coin", "Icon_Crystal", "settingsGear", ...
Icon IconForSprite(std::string_view sprite);
// A name with "glow" in it ("spellGlow") is the lit picture of its icon: a ready or held control.
bool SpriteGlows(std::string_view sprite);

// Draws the icon to fit a square of `size` pixels around `center`. A white `color` keeps the
// icon's own colours; any other colour paints the icon's main part (its details keep theirs).
// The alpha applies to all of it.
void DrawIcon(ImDrawList* list, Icon icon, glm::vec2 center, float size, glm::vec4 color);

} // namespace Render
