/*
 * Lays text out as glyph boxes of fixed proportions and paints each as a solid block; no font is
 * loaded and the style's font name is not read. Both measure() and render() go through layOut(),
 * so a size measured for a text and the picture painted for it agree on line breaks. layOut()
 * splits the decoded text into lines with a width for each, and render() then places those lines
 * by alignment and clips them to the image.
 */
#include "engine/FixedMetricFontRenderer.hpp"

#include "base/Utf8.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

struct Glyph {
    std::uint32_t codepoint;
    float advance;
};

bool isWide(std::uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6);
}

struct Layout {
    std::vector<std::vector<Glyph>> lines;
    std::vector<float> widths;
    float lineHeight = 0.f;
    Size box;
};

Layout layOut(const std::string& text, const TextStyle& style) {
    Layout layout;
    // Sizes below 1 count as 1, so line height and advances stay positive. A size of 16 gives a
    // line height of 20, from 19.2 rounded up.
    const float size = std::max(1.f, style.fontSize);
    layout.lineHeight = std::ceil(size * 1.2f);
    const float maxWidth = style.dimensions.width;
    layout.lines.emplace_back();
    layout.widths.push_back(0.f);
    std::size_t lastSpace = std::string::npos; // index in the current line after which we may break
    for (std::uint32_t cp : base::utf8::decode(text)) {
        // The newline ends the line without becoming a glyph, so a text ending in one has an empty
        // last line that still counts in the height.
        if (cp == '\n') {
            layout.lines.emplace_back();
            layout.widths.push_back(0.f);
            lastSpace = std::string::npos;
            continue;
        }
        const Glyph glyph{cp, size * (isWide(cp) ? 1.0f : 0.6f)};
        auto& line = layout.lines.back();
        // Wraps before the glyph that would overflow. The check for an empty line lets a glyph
        // wider than the whole width stand alone instead of opening empty lines forever. With size
        // 10 and width 20, "a bcd" reaches 18 at 'b', and 'c' would make 24: 'b' is carried over,
        // leaving "a " with width 12 and a second line "bcd" with width 18.
        if (maxWidth > 0.f && !line.empty() && layout.widths.back() + glyph.advance > maxWidth) {
            std::vector<Glyph> carried;
            // A space that overflows carries nothing, since the word before it is complete.
            if (!style.breakWithoutSpace && lastSpace != std::string::npos && cp != ' ') {
                carried.assign(line.begin() + static_cast<std::ptrdiff_t>(lastSpace) + 1, line.end());
                line.resize(lastSpace + 1);
            }
            float width = 0.f;
            for (const Glyph& g : line)
                width += g.advance;
            layout.widths.back() = width;
            layout.lines.emplace_back(std::move(carried));
            float carriedWidth = 0.f;
            for (const Glyph& g : layout.lines.back())
                carriedWidth += g.advance;
            layout.widths.push_back(carriedWidth);
            // The index pointed into the line just closed; what was carried came after its last
            // space, so the new line has none yet.
            lastSpace = std::string::npos;
        }
        layout.lines.back().push_back(glyph);
        layout.widths.back() += glyph.advance;
        if (cp == ' ')
            lastSpace = layout.lines.back().size() - 1;
    }
    float widest = 0.f;
    for (float w : layout.widths)
        widest = std::max(widest, w);
    // A given width becomes the box width even when the text is narrower. Empty text still has one
    // line, so its height is one line.
    layout.box.width = maxWidth > 0.f ? maxWidth : std::ceil(widest);
    layout.box.height = style.dimensions.height > 0.f
                            ? style.dimensions.height
                            : layout.lineHeight * static_cast<float>(layout.lines.size());
    return layout;
}

} // namespace

Size FixedMetricFontRenderer::measure(const std::string& text, const TextStyle& style) {
    return layOut(text, style).box;
}

bool FixedMetricFontRenderer::render(const std::string& text, const TextStyle& style, Image& out) {
    const Layout layout = layOut(text, style);
    const auto width = static_cast<unsigned>(std::max(1.f, std::ceil(layout.box.width)));
    const auto height = static_cast<unsigned>(std::max(1.f, std::ceil(layout.box.height)));
    out = Image(width, height, 0);
    const float textHeight = layout.lineHeight * static_cast<float>(layout.lines.size());
    // Text taller than the image makes this negative for Centre and Bottom; the clamps in the
    // pixel loops then cut off the rows outside.
    float top = 0.f; // rows from the top
    if (style.vAlign == VAlign::Centre)
        top = (static_cast<float>(height) - textHeight) / 2.f;
    else if (style.vAlign == VAlign::Bottom)
        top = static_cast<float>(height) - textHeight;
    for (std::size_t l = 0; l < layout.lines.size(); ++l) {
        float x = 0.f;
        if (style.hAlign == HAlign::Centre)
            x = (static_cast<float>(width) - layout.widths[l]) / 2.f;
        else if (style.hAlign == HAlign::Right)
            x = static_cast<float>(width) - layout.widths[l];
        const float y = top + layout.lineHeight * static_cast<float>(l);
        for (const Glyph& glyph : layout.lines[l]) {
            if (glyph.codepoint != ' ') {
                // The middle of the glyph box, so neighbouring glyphs stay apart.
                const int x0 = static_cast<int>(x + glyph.advance * 0.15f);
                // Truncation gives whole pixels: at x 0 with advance 9.6 the block covers columns
                // 1 to 7, and the next glyph starts at 11.
                const int x1 = static_cast<int>(x + glyph.advance * 0.85f);
                const int y0 = static_cast<int>(y + layout.lineHeight * 0.2f);
                const int y1 = static_cast<int>(y + layout.lineHeight * 0.8f);
                for (int py = std::max(0, y0); py < std::min<int>(static_cast<int>(height), y1); ++py) {
                    for (int px = std::max(0, x0); px < std::min<int>(static_cast<int>(width), x1); ++px) {
                        std::uint8_t* p = out.pixelAt(static_cast<unsigned>(px), static_cast<unsigned>(py));
                        p[0] = style.colour.r;
                        p[1] = style.colour.g;
                        p[2] = style.colour.b;
                        p[3] = style.colour.a;
                    }
                }
            }
            x += glyph.advance;
        }
    }
    return true;
}

} // namespace engine
