#pragma once

#include "engine/Colour.hpp"
#include "engine/Geometry.hpp"
#include "engine/Image.hpp"
#include "engine/TextAlignment.hpp"

#include <string>

namespace engine {

/// How a piece of system-font text is laid out.
struct TextStyle {
    std::string fontName; // a family name ("Arial", "") or a font file; "" = the default font
    float fontSize = 12.f;
    /// (0, 0): the box follows the text; a width wraps lines at it; a height fixes the box height.
    Size dimensions;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    /// Wrap anywhere, not only at spaces.
    bool breakWithoutSpace = false;
    Colour4 colour{255, 255, 255, 255};
};

/// Measures and rasterises text in system fonts. The core ships `FixedMetricFontRenderer`; the backend
/// implements it with FreeType and fontconfig. Main thread only.
class FontRenderer {
public:
    virtual ~FontRenderer() = default;

    /// The size of the box the text occupies (what a label's content size becomes).
    virtual Size measure(const std::string& text, const TextStyle& style) = 0;
    /// Draws the text into a new picture of the measured size (glyphs in `style.colour` on transparent).
    /// False when nothing can be drawn (the label then draws nothing).
    virtual bool render(const std::string& text, const TextStyle& style, Image& out) = 0;
};

} // namespace engine
