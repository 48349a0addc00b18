/*
 * Lays out and draws multi-line text through an ImGui draw list. Both public functions split their
 * input with Lines and take widths from LineSize, so measuring and drawing agree on where lines
 * break. Drawing stacks several copies of each line, the fill last.
 */
#include "render/TextPainter.h"

#include <cmath>
#include <vector>

namespace Render {

namespace {

// The returned views point into `text`, which must outlive them. Empty text gives one empty line,
// and "a\n" gives "a" and an empty line.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// A wrap width of 0 turns wrapping off, so only explicit newlines break a line.
glm::vec2 LineSize(ImFont* font, float pixels, std::string_view line) {
    const ImVec2 s = font->CalcTextSizeA(pixels, 1e9f, 0.0f, line.data(), line.data() + line.size());
    return {s.x, s.y};
}

} // namespace

glm::vec2 MeasureText(ImFont* font, float pixels, std::string_view text) {
    glm::vec2 size{0.0f};
    for (std::string_view line : Lines(text)) {
        const glm::vec2 s = LineSize(font, pixels, line);
        size.x = std::max(size.x, s.x);
        size.y += s.y;
    }
    return size;
}

void DrawGameText(ImDrawList* list, ImFont* font, float pixels, glm::vec2 boxMin, glm::vec2 boxSize,
                  TextAlign align, std::string_view text, glm::vec4 color) {
    if (text.empty() || pixels < 1.0f || color.w <= 0.0f) return;
    const std::vector<std::string_view> lines = Lines(text);
    const float lineHeight = pixels;
    // Two 20-pixel lines in a box 100 high start 30 below its top. Text taller than the box spills
    // over equally above and below.
    float y = boxMin.y + 0.5f * (boxSize.y - lineHeight * static_cast<float>(lines.size()));
    // At 40 pixels the edge is 2.4, rounded to 2; small text keeps at least 1.
    const float edge = std::max(1.0f, std::round(pixels * 0.06f));
    const ImU32 outline = ToColor({0.06f, 0.05f, 0.10f, color.w * 0.9f});
    const ImU32 shadow = ToColor({0.0f, 0.0f, 0.0f, color.w * 0.45f});
    const ImU32 fill = ToColor(color);
    for (std::string_view line : lines) {
        const float width = LineSize(font, pixels, line).x;
        float x = boxMin.x;
        if (align == TextAlign::Center) x += 0.5f * (boxSize.x - width);
        if (align == TextAlign::Right) x += boxSize.x - width;
        x = std::round(x);
        const char* begin = line.data();
        const char* end = begin + line.size();
        list->AddText(font, pixels, ImVec2(x, y + edge * 2.0f), shadow, begin, end);
        // Eight copies, 45 degrees apart on a circle of radius `edge`, merge into the outline.
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 0.785398f;
            list->AddText(font, pixels, ImVec2(x + std::cos(a) * edge, y + std::sin(a) * edge), outline,
                          begin, end);
        }
        list->AddText(font, pixels, ImVec2(x, y), fill, begin, end);
        y += lineHeight;
    }
}

} // namespace Render
