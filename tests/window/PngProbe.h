#pragma once
// Looks at screenshots: loads a PNG and counts pixels by colour, so a test can tell a drawn
// frame (the button's colour, the sky) from a blank or single-colour one.

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

namespace WindowTests {

struct Pixel {
    int r = 0, g = 0, b = 0;
};

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool empty() const { return rgb.empty(); }
    Pixel At(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

inline Image LoadPng(const std::string& path) {
    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    if (!data) return {};
    image.rgb.assign(data, data + static_cast<size_t>(image.width) * image.height * 3);
    stbi_image_free(data);
    return image;
}

// A colour as the engine gives it (0..1 each) in 0..255.
inline Pixel ToPixel(glm::vec4 c) {
    auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {channel(c.x), channel(c.y), channel(c.z)};
}

inline bool Near(Pixel a, Pixel b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Pixels inside [x0, x1) x [y0, y1) (clamped to the image) for which `match(pixel)` holds.
template <class Match>
int CountWhere(const Image& image, Match match, int x0 = 0, int y0 = 0, int x1 = 1 << 30, int y1 = 1 << 30) {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x)
            if (match(image.At(x, y))) ++count;
    return count;
}

// Pixels within `tolerance` (0..255, each channel) of `colour`.
inline int CountNear(const Image& image, Pixel colour, int tolerance = 12) {
    return CountWhere(image, [&](Pixel p) { return Near(p, colour, tolerance); });
}
inline int CountNear(const Image& image, glm::vec4 colour, int tolerance = 12) {
    return CountNear(image, ToPixel(colour), tolerance);
}

// The share of the image taken by its most common colour: near 1 for a blank frame.
inline double DominantShare(const Image& image) {
    if (image.empty()) return 1.0;
    std::map<int, int> counts;
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
        ++counts[(image.rgb[i] << 16) | (image.rgb[i + 1] << 8) | image.rgb[i + 2]];
    int most = 0;
    for (const auto& [colour, count] : counts)
        most = std::max(most, count);
    return static_cast<double>(most) / (static_cast<double>(image.width) * image.height);
}

} // namespace WindowTests
