#pragma once
// Army level against battle number for one or more autoplay runs: axes with ticks and a grid,
// one coloured line a run, the idle hero's runs dashed and lighter, and a legend.

#include "AutoplayLog.h"
#include "Lettering.h"
#include "Raster.h"

#include <string>
#include <vector>

namespace Plot {

struct Series {
    std::string label;
    bool idleHero = false;
    std::vector<Battle> battles;
};

struct ChartLook {
    int width = 1000, height = 600;
    std::string title;
};

// The colour of the k-th plain run; the k-th idle run takes the same colour, lighter.
Colour SeriesColour(std::size_t k, bool idleHero);

Raster DrawChart(const std::vector<Series>& series, const ChartLook& look, const Lettering& lettering);

} // namespace Plot
