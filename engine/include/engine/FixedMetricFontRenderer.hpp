#pragma once

#include "engine/FontRenderer.hpp"

namespace engine {

/// A stand-in font: every character is a box 0.6 × size wide (wide CJK characters 1.0 × size), lines are
/// 1.2 × size high; lines wrap at the box width (at spaces, or anywhere when asked). Rendering fills each
/// glyph box's middle with the text colour, so that text is visible in a headless frame.
class FixedMetricFontRenderer : public FontRenderer {
public:
    Size measure(const std::string& text, const TextStyle& style) override;
    bool render(const std::string& text, const TextStyle& style, Image& out) override;
};

} // namespace engine
