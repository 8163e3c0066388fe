/*
 * Adapts the engine's text style to the one the rasteriser takes and turns its bitmap into an
 * engine image. Measuring and drawing pass through the same conversion, so both lay text out with
 * the same box, wrapping and alignment. Colour is not part of the converted style: it is applied
 * to the finished bitmap, whose alpha holds the glyph coverage.
 */
#include "engine/render/FreeTypeFontRenderer.hpp"

#include <cmath>

namespace engine::render {

render::TextStyle FreeTypeFontRenderer::convert(const engine::TextStyle& style) {
    render::TextStyle out;
    out.fontName = style.fontName;
    out.fontSize = style.fontSize;
    // Rounded up so that the box never loses a fraction of a pixel: 100.2 becomes 101. Zero or
    // less becomes 0, which layout takes as no fixed size.
    out.fixedWidth = std::max(0, static_cast<int>(std::ceil(style.dimensions.width)));
    out.fixedHeight = std::max(0, static_cast<int>(std::ceil(style.dimensions.height)));
    out.horizontal = style.hAlign == HAlign::Left     ? TextAlign::Start
                     : style.hAlign == HAlign::Centre ? TextAlign::Center
                                                      : TextAlign::End;
    out.vertical = style.vAlign == VAlign::Top      ? TextAlign::Start
                   : style.vAlign == VAlign::Centre ? TextAlign::Center
                                                    : TextAlign::End;
    out.breakAnywhere = style.breakWithoutSpace;
    return out;
}

Size FreeTypeFontRenderer::measure(const std::string& text, const engine::TextStyle& style) {
    int width = 0;
    int height = 0;
    m_text.measure(text, convert(style), width, height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

bool FreeTypeFontRenderer::render(const std::string& text, const engine::TextStyle& style, Image& out) {
    if (!m_text.isReady()) {
        return false;
    }
    const TextBitmap bitmap = m_text.render(text, convert(style));
    // Empty text without a fixed box ends here, and out keeps its old content.
    if (bitmap.width <= 0 || bitmap.height <= 0) {
        return false;
    }
    out = Image(static_cast<unsigned>(bitmap.width), static_cast<unsigned>(bitmap.height));
    std::vector<std::uint8_t>& pixels = out.getPixels();
    const Colour4& c = style.colour;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = c.r;
        pixels[i + 1] = c.g;
        pixels[i + 2] = c.b;
        // Coverage times text alpha, rounded to nearest: 128 and 128 give (16384 + 127) / 255 =
        // 64, and full coverage gives exactly c.a.
        pixels[i + 3] = static_cast<std::uint8_t>((bitmap.rgba[i + 3] * c.a + 127) / 255);
    }
    return true;
}

} // namespace engine::render
