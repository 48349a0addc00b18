/*
 * Turns a line of text into a coverage mask with stb_truetype. Load must succeed first; until then
 * Render returns a mask it has not filled. Render works in two passes, placing the pen for each
 * character to size the mask and then adding the glyph bitmaps, and the upward form is that mask
 * rotated.
 */
#include "Lettering.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stb/stb_truetype.h>
#include <vector>

namespace Plot {

// stbtt_fontinfo points into the font's bytes, so `data` must live as long as `info` and not be
// changed. Moving the unique_ptr leaves both where they are.
struct Lettering::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

Lettering::Lettering() = default;
// Defined here because destroying the unique_ptr needs the complete Font.
Lettering::~Lettering() = default;

bool Lettering::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    auto font = std::make_unique<Font>();
    if (file) font->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file || font->data.empty()) {
        error = "cannot read the font " + path;
        return false;
    }
    const int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset)) {
        error = path + " is not a TrueType font";
        return false;
    }
    // Stored only after every check, so a failed Load keeps the font loaded before.
    font_ = std::move(font);
    return true;
}

Mask Lettering::Render(const std::string& text, float pixels) const {
    Mask mask;
    if (!font_ || text.empty()) return mask;
    const stbtt_fontinfo& info = font_->info;
    const float scale = stbtt_ScaleForPixelHeight(&info, pixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The row of the baseline, counted from the mask's top; font metrics are in font units until
    // scaled.
    const int baseline = static_cast<int>(std::ceil(ascent * scale));

    // The pen's positions first, for the mask's width.
    std::vector<float> pens;
    float pen = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        pens.push_back(pen);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, text[i], &advance, &bearing);
        pen += advance * scale;
        if (i + 1 < text.size()) pen += scale * stbtt_GetCodepointKernAdvance(&info, text[i], text[i + 1]);
    }
    mask.width = static_cast<int>(std::ceil(pen)) + 2;
    // The descent is negative below the baseline, hence the minus sign.
    mask.height = baseline + static_cast<int>(std::ceil(-descent * scale)) + 1;
    mask.cover.assign(static_cast<std::size_t>(mask.width) * mask.height, 0.0f);

    for (std::size_t i = 0; i < text.size(); ++i) {
        // The pen's fraction goes into the glyph's rendering and its whole part into the column: a
        // pen at 12.3 draws with shift 0.3 from column 12.
        const float shift = pens[i] - std::floor(pens[i]);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&info, text[i], scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A space has no bitmap; its advance is already in `pens`.
        if (w <= 0 || h <= 0) continue;
        std::vector<unsigned char> glyph(static_cast<std::size_t>(w) * h);
        stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), w, h, w, scale, scale, shift, 0, text[i]);
        const int left = static_cast<int>(std::floor(pens[i])) + x0, top = baseline + y0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int mx = left + x, my = top + y;
                if (mx < 0 || my < 0 || mx >= mask.width || my >= mask.height) continue;
                float& cell = mask.cover[static_cast<std::size_t>(my) * mask.width + mx];
                // Neighbouring glyphs may share a pixel, so coverage adds up to at most 1.
                cell = std::min(1.0f, cell + glyph[static_cast<std::size_t>(y) * w + x] / 255.0f);
            }
    }
    return mask;
}

// Column x of the flat text becomes row width - 1 - x, which puts the first letter at the bottom.
// A 40 by 17 mask becomes 17 by 40, and its top-left cell moves to row 39, column 0.
Mask Lettering::RenderUpwards(const std::string& text, float pixels) const {
    const Mask flat = Render(text, pixels);
    Mask up;
    up.width = flat.height;
    up.height = flat.width;
    up.cover.assign(flat.cover.size(), 0.0f);
    for (int y = 0; y < flat.height; ++y)
        for (int x = 0; x < flat.width; ++x)
            up.cover[static_cast<std::size_t>(flat.width - 1 - x) * up.width + y] =
                flat.cover[static_cast<std::size_t>(y) * flat.width + x];
    return up;
}

} // namespace Plot
