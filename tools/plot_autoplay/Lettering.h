#pragma once
// Text for the plot, from a TrueType font file: a line of text becomes a coverage mask.

#include "Raster.h"

#include <memory>
#include <string>

namespace Plot {

class Lettering {
public:
    Lettering();
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    // False, with `error` set, when the file cannot be read or is no font.
    bool Load(const std::string& path, std::string& error);
    // One line of printable ASCII, `pixels` high from ascent to descent.
    Mask Render(const std::string& text, float pixels) const;
    // The same turned a quarter left, reading upwards (a vertical axis's title).
    Mask RenderUpwards(const std::string& text, float pixels) const;

private:
    struct Font;
    std::unique_ptr<Font> font_;
};

} // namespace Plot
