/*
 * Keeps a picture as rows of 8-bit RGB and draws on it with soft edges. Rectangles, lines and text
 * masks each work out how much of a pixel they cover and pass that to Blend, which alone clips to
 * the picture and mixes the colours. Drawing changes the pixels at once, so later shapes lie over
 * earlier ones. The finished buffer goes to stb_image_write as it is.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <stb/stb_image_write.h>

namespace Plot {

namespace {
std::uint8_t Channel(float v) {
    // Clamping comes before the narrowing cast, which would otherwise wrap values outside 0 to
    // 255.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

Raster::Raster(int width, int height, Colour background)
    : width_(width), height_(height), rgb_(static_cast<std::size_t>(width) * height * 3) {
    for (std::size_t i = 0; i < rgb_.size(); i += 3) {
        rgb_[i] = Channel(background.r);
        rgb_[i + 1] = Channel(background.g);
        rgb_[i + 2] = Channel(background.b);
    }
}

// Pixels outside the picture are skipped, so callers may pass coordinates that overhang it. Black
// at alpha 0.25 over white gives 0.75 * 255, stored as 191.
void Raster::Blend(int x, int y, Colour colour, float alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0.0f) return;
    alpha = std::min(alpha, 1.0f);
    std::uint8_t* p = &rgb_[(static_cast<std::size_t>(y) * width_ + x) * 3];
    const float c[3] = {colour.r, colour.g, colour.b};
    for (int k = 0; k < 3; ++k)
        p[k] = Channel(p[k] / 255.0f * (1.0f - alpha) + c[k] * alpha);
}

void Raster::FillRect(float x0, float y0, float x1, float y1, Colour colour, float alpha) {
    // Pixel x spans x to x + 1. A rectangle from 2.25 to 3.5 covers 0.75 of pixel 2 and half of
    // pixel 3.
    for (int y = std::max(0, static_cast<int>(std::floor(y0))); y < std::min<float>(height_, y1); ++y)
        for (int x = std::max(0, static_cast<int>(std::floor(x0))); x < std::min<float>(width_, x1); ++x) {
            // Partly covered edge pixels blend by their share.
            const float cx = std::min<float>(x + 1, x1) - std::max<float>(x, x0);
            const float cy = std::min<float>(y + 1, y1) - std::max<float>(y, y0);
            // Corner pixels take the product of both shares; the clamps keep a reversed rectangle
            // from giving negative cover.
            Blend(x, y, colour, alpha * std::clamp(cx, 0.0f, 1.0f) * std::clamp(cy, 0.0f, 1.0f));
        }
}

void Raster::Polyline(const std::vector<Point>& points, float thickness, Colour colour, float dash,
                      float gap) {
    if (points.empty()) return;
    // The line's coverage is gathered first and blended once, so joints are not drawn twice.
    const float half = 0.5f * thickness;
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const Point& p : points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Only the line's bounding box, widened for thickness and soft edges and clipped to the
    // picture, gets a coverage buffer.
    const int x0 = std::max(0, static_cast<int>(std::floor(minX - half - 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY - half - 1)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(maxX + half + 2)));
    const int y1 = std::min(height_, static_cast<int>(std::ceil(maxY + half + 2)));
    if (x0 >= x1 || y0 >= y1) return;
    const int w = x1 - x0;
    std::vector<float> cover(static_cast<std::size_t>(w) * (y1 - y0), 0.0f);

    float along = 0.0f; // length of the line before the current segment
    // A single point counts as one segment of length 0 and comes out as a round dot.
    const std::size_t segments = points.size() == 1 ? 1 : points.size() - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        const Point a = points[s], b = points[std::min(s + 1, points.size() - 1)];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        const int sx0 = std::max(x0, static_cast<int>(std::floor(std::min(a.x, b.x) - half - 1)));
        const int sx1 = std::min(x1, static_cast<int>(std::ceil(std::max(a.x, b.x) + half + 2)));
        const int sy0 = std::max(y0, static_cast<int>(std::floor(std::min(a.y, b.y) - half - 1)));
        const int sy1 = std::min(y1, static_cast<int>(std::ceil(std::max(a.y, b.y) + half + 2)));
        for (int y = sy0; y < sy1; ++y)
            for (int x = sx0; x < sx1; ++x) {
                // Distances are taken from the pixel's centre, hence the 0.5.
                const float px = x + 0.5f - a.x, py = y + 0.5f - a.y;
                const float t =
                    length > 0.0f ? std::clamp((px * dx + py * dy) / (length * length), 0.0f, 1.0f) : 0.0f;
                // With t clamped to 0..1 this is the offset from the nearest point of the segment,
                // which makes ends and joints round.
                const float ex = px - t * dx, ey = py - t * dy;
                // Cover falls from 1 to 0 over one pixel around the edge: with half = 1.25, a
                // distance of 1 gives 0.75 and 1.75 or more gives 0.
                float c = std::clamp(half + 0.5f - std::sqrt(ex * ex + ey * ey), 0.0f, 1.0f);
                // The pattern is measured from the start of the whole line, so dashes run on
                // across joints. With dash 9 and gap 6, position 20 is drawn (20 mod 15 = 5) and
                // 27 falls in a gap (12).
                if (dash > 0.0f && std::fmod(along + t * length, dash + gap) > dash) c = 0.0f;
                float& cell = cover[static_cast<std::size_t>(y - y0) * w + (x - x0)];
                // The larger cover wins; a sum would thicken the soft edges where segments meet.
                cell = std::max(cell, c);
            }
        along += length;
    }
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Blend(x, y, colour, cover[static_cast<std::size_t>(y - y0) * w + (x - x0)]);
}

// The point is the mask's top-left corner, and the mask's cover serves as alpha.
void Raster::Stamp(const Mask& mask, int x, int y, Colour colour) {
    for (int j = 0; j < mask.height; ++j)
        for (int i = 0; i < mask.width; ++i)
            Blend(x + i, y + j, colour, mask.cover[static_cast<std::size_t>(j) * mask.width + i]);
}

bool Raster::WritePng(const std::string& path) const {
    // Rows are packed without padding, so the stride is width * 3 bytes. stb returns 0 on failure.
    return stbi_write_png(path.c_str(), width_, height_, 3, rgb_.data(), width_ * 3) != 0;
}

} // namespace Plot
