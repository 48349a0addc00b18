/*
 * Draws the runs into a fresh raster, back to front: grid, axes, titles, lines, then the legend
 * over them. The largest battle number and level across the series fix the axes, and from these
 * come two mappings from battle and level to pixels that the ticks and lines share. Sizes are
 * multiplied by one scale taken from the picture's size. Since later shapes cover earlier ones,
 * the order of the drawing steps matters.
 */
#include "Chart.h"

#include <algorithm>
#include <cmath>

namespace Plot {

namespace {

const Colour kWhite{1, 1, 1};
const Colour kInk{0.15f, 0.16f, 0.20f};
const Colour kGrid{0.88f, 0.89f, 0.92f};
const Colour kPalette[] = {{0.12f, 0.47f, 0.71f}, {0.93f, 0.45f, 0.05f}, {0.17f, 0.60f, 0.17f},
                           {0.84f, 0.15f, 0.16f}, {0.55f, 0.37f, 0.74f}, {0.55f, 0.34f, 0.29f},
                           {0.89f, 0.40f, 0.72f}, {0.45f, 0.45f, 0.45f}, {0.65f, 0.65f, 0.10f},
                           {0.09f, 0.66f, 0.75f}};
constexpr float kLineWidth = 2.5f;
constexpr float kDash = 9.0f, kDashGap = 6.0f;

// A tick step of 1, 2 or 5 times a power of ten giving at most about `ticks` ticks over `span`.
int TickStep(int span, int ticks) {
    // Keeping `raw` at 1 or more makes the power at least 1, so the step is a whole number and
    // never 0. For a span of 230 and 10 ticks, raw is 23 and power 10; 20 is too small, so the
    // step is 50.
    const double raw = std::max(1.0, static_cast<double>(span) / ticks);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return static_cast<int>(m * power);
    // Reached only if rounding in log10 or pow leaves the power too small.
    return static_cast<int>(10 * power);
}

// The axis from 0 to the first tick at or past `highest`, and its step.
struct Axis {
    int top = 1, step = 1;
};
Axis AxisFor(int highest, int ticks) {
    const int step = TickStep(std::max(1, highest), ticks);
    // Rounds up to a whole step: 230 with step 50 gives 279 / 50 * 50 = 250. The top is at least
    // one step, because the pixel mappings divide by it.
    return {std::max(step, (highest + step - 1) / step * step), step};
}

void Text(Raster& raster, const Mask& mask, float x, float y, float alignX, float alignY, Colour colour) {
    raster.Stamp(mask, static_cast<int>(std::lround(x - alignX * mask.width)),
                 static_cast<int>(std::lround(y - alignY * mask.height)), colour);
}

} // namespace

Colour SeriesColour(std::size_t k, bool idleHero) {
    // The palette repeats, so the eleventh run of a kind gets the first colour again.
    const Colour c = kPalette[k % std::size(kPalette)];
    if (!idleHero) return c;
    const float keep = 0.6f;
    // Mixes in 40% white, so a channel of 0.5 becomes 0.7. The result is an opaque colour, and the
    // grid does not show through the line.
    return {c.r * keep + (1 - keep), c.g * keep + (1 - keep), c.b * keep + (1 - keep)};
}

Raster DrawChart(const std::vector<Series>& series, const ChartLook& look, const Lettering& lettering) {
    Raster raster(look.width, look.height, kWhite);
    // Small pictures keep their text and lines readable.
    const float scale = std::max(0.8f, std::min(look.width / 1000.0f, look.height / 600.0f));
    // At 1000 by 600 the scale is 1. At 500 by 300 it would be 0.5 but is held at 0.8, so small
    // text is 12 pixels high.
    const float small = 15.0f * scale, normal = 18.0f * scale;

    // Starting from 1 gives usable axes even with no series or with all levels at 0.
    int lastBattle = 1, topLevel = 1;
    for (const Series& s : series)
        for (const Battle& b : s.battles) {
            lastBattle = std::max(lastBattle, b.number);
            topLevel = std::max(topLevel, b.level);
        }
    // A level of headroom, so that the highest line stays clear of the plot's top edge.
    const Axis xAxis = AxisFor(lastBattle, 10), yAxis = AxisFor(topLevel + 1, 8);

    // The margins leave room for the tick numbers and axis titles; the top one grows when there is
    // a title.
    const float left = 78 * scale, right = look.width - 24 * scale;
    const float top = (look.title.empty() ? 24 : 52) * scale, bottom = look.height - 62 * scale;
    auto X = [&](float battle) { return left + (right - left) * battle / xAxis.top; };
    // Raster rows count downwards, so higher levels subtract from the bottom edge.
    auto Y = [&](float level) { return bottom - (bottom - top) * level / yAxis.top; };

    // Grid and ticks.
    const float tick = 6 * scale, thin = std::max(1.0f, scale);
    // The axis top is a multiple of the step, so the last grid line falls on the plot's edge.
    for (int v = 0; v <= xAxis.top; v += xAxis.step) {
        const float x = X(static_cast<float>(v));
        raster.FillRect(x - thin / 2, top, x + thin / 2, bottom, kGrid);
        raster.FillRect(x - thin / 2, bottom, x + thin / 2, bottom + tick, kInk);
        Text(raster, lettering.Render(std::to_string(v), small), x, bottom + tick + 3 * scale, 0.5f, 0.0f,
             kInk);
    }
    for (int v = 0; v <= yAxis.top; v += yAxis.step) {
        const float y = Y(static_cast<float>(v));
        raster.FillRect(left, y - thin / 2, right, y + thin / 2, kGrid);
        raster.FillRect(left - tick, y - thin / 2, left, y + thin / 2, kInk);
        Text(raster, lettering.Render(std::to_string(v), small), left - tick - 4 * scale, y, 1.0f, 0.5f,
             kInk);
    }
    // The axes over the grid.
    const float axis = std::max(1.5f, 1.5f * scale);
    raster.FillRect(left - axis / 2, top, left + axis / 2, bottom + axis / 2, kInk);
    raster.FillRect(left - axis / 2, bottom - axis / 2, right, bottom + axis / 2, kInk);
    Text(raster, lettering.Render("battle", normal), (left + right) / 2, look.height - 6 * scale, 0.5f, 1.0f,
         kInk);
    Text(raster, lettering.RenderUpwards("army level", normal), 10 * scale, (top + bottom) / 2, 0.0f, 0.5f,
         kInk);
    if (!look.title.empty())
        Text(raster, lettering.Render(look.title, 22.0f * scale), (left + right) / 2, 14 * scale, 0.5f, 0.0f,
             kInk);

    // The runs, then their legend in the bottom-right corner: levels rise as battles go on.
    // Runs often share their first levels; each line is drawn a little apart from the next, so
    // that coinciding lines still show every run.
    std::vector<Colour> colours;
    // Plain and idle runs are counted apart, so the first idle run gets the lighter form of the
    // first plain run's colour. Pairs match by order within `series`, not by label.
    std::size_t plain = 0, idle = 0;
    const float apart = 1.2f * kLineWidth * scale;
    for (std::size_t k = 0; k < series.size(); ++k) {
        const Series& s = series[k];
        colours.push_back(SeriesColour(s.idleHero ? idle++ : plain++, s.idleHero));
        // The shifts are centred on zero: at scale 1, three runs move by -3, 0 and 3 pixels, and a
        // single run stays on its true level.
        const float shift = apart * (static_cast<float>(k) - 0.5f * static_cast<float>(series.size() - 1));
        std::vector<Point> points;
        for (const Battle& b : s.battles)
            points.push_back({X(static_cast<float>(b.number)), Y(static_cast<float>(b.level)) + shift});
        const float width = kLineWidth * scale;
        raster.Polyline(points, width, colours.back(), s.idleHero ? kDash * scale : 0.0f, kDashGap * scale);
    }
    // Labels are rendered before the box is drawn, because the widest one sets its width.
    std::vector<Mask> labels;
    int widest = 0;
    for (const Series& s : series) {
        labels.push_back(lettering.Render(s.label, small));
        widest = std::max(widest, labels.back().width);
    }
    const float row = 22 * scale, sample = 34 * scale, pad = 10 * scale;
    const float boxRight = right - 12 * scale, boxBottom = bottom - 12 * scale;
    // The box is measured from its bottom-right corner, growing left with the widest label and up
    // with the number of runs.
    const float boxLeft = boxRight - (pad + sample + 8 * scale + widest + pad);
    const float boxTop = boxBottom - (pad + row * static_cast<float>(series.size()) + pad / 2);
    raster.FillRect(boxLeft, boxTop, boxRight, boxBottom, kWhite, 0.92f);
    raster.FillRect(boxLeft, boxTop, boxRight, boxTop + thin, kGrid);
    raster.FillRect(boxLeft, boxBottom - thin, boxRight, boxBottom, kGrid);
    raster.FillRect(boxLeft, boxTop, boxLeft + thin, boxBottom, kGrid);
    raster.FillRect(boxRight - thin, boxTop, boxRight, boxBottom, kGrid);
    for (std::size_t i = 0; i < series.size(); ++i) {
        const float y = boxTop + pad + row * (static_cast<float>(i) + 0.5f);
        const float x = boxLeft + pad;
        // The shorter gap fits nearly three dashes into the sample: at scale 1, 9 on and 3.6 off
        // over 34 pixels.
        raster.Polyline({{x, y}, {x + sample, y}}, kLineWidth * scale, colours[i],
                        series[i].idleHero ? kDash * scale : 0.0f, kDashGap * scale * 0.6f);
        Text(raster, labels[i], x + sample + 8 * scale, y, 0.0f, 0.5f, kInk);
    }
    return raster;
}

} // namespace Plot
