/*
 * Builds the two reward pieces from one recipe, differing in name, colour, sprite and the flag
 * that tells a crystal from a coin.
 */
#include "content/templates/Coins.h"

#include "content/UiKit.h"
#include "economy/Coin.h"
#include "platform/ui/Ui.h"

namespace Content {

namespace {
Platform::Template Piece(const char* name, bool crystall, glm::vec4 color, const char* sprite) {
    // Captures by value, but for the name and the sprite that copies just the pointer, so both
    // must be string literals or live as long as the template.
    return [=](Platform::GameObject& root) {
        root.name = name;
        auto& rect = root.AddComponent<Platform::UiRect>();
        rect.placedByTransform = true;
        rect.size = {58.0f, 58.0f};
        auto& image = root.AddComponent<Platform::UiImage>();
        image.color = color;
        image.sprite = sprite;
        image.shape = Platform::UiImage::Shape::Circle;
        root.AddComponent<Quillnest::Cor::Money::Coin>().isCrystall = crystall;
    };
}
} // namespace

Platform::Template CoinTemplate() {
    return Piece("Coin", false, Ui::Colors::Gold, "coin");
}

Platform::Template CrystallTemplate() {
    return Piece("Crystall", true, Ui::Colors::Crystal, "crystal");
}

} // namespace Content
