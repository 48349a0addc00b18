#pragma once
// An RGB picture to draw a plot on: filled rectangles, smooth polylines (solid or dashed) and
// alpha masks such as rendered text, all blended over what is there.

#include <cstdint>
#include <string>
#include <vector>

namespace Plot {

struct Colour {
    float r = 0, g = 0, b = 0;
};

struct Point {
    float x = 0, y = 0;
};

// Coverage values 0..1, row by row.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> cover;
};

class Raster {
public:
    Raster(int width, int height, Colour background);

    int width() const { return width_; }
    int height() const { return height_; }

    void Blend(int x, int y, Colour colour, float alpha);
    void FillRect(float x0, float y0, float x1, float y1, Colour colour, float alpha = 1.0f);
    // A line `thickness` pixels wide through `points`; with `dash` > 0 it is drawn in dashes of
    // that length with gaps of `gap`, counted along the whole line so dashes run round corners.
    void Polyline(const std::vector<Point>& points, float thickness, Colour colour, float dash = 0.0f,
                  float gap = 0.0f);
    // `mask` with its top-left corner at (x, y).
    void Stamp(const Mask& mask, int x, int y, Colour colour);

    bool WritePng(const std::string& path) const;

private:
    int width_, height_;
    std::vector<std::uint8_t> rgb_;
};

} // namespace Plot
