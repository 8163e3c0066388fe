#pragma once

#include "engine/FontRenderer.hpp"
#include "engine/render/TextRasterizer.hpp"

namespace engine::render {

// The director's font renderer on the desktop: system fonts through FreeType and fontconfig (see
// TextRasterizer for how families, fallbacks and line breaks work). Main thread only.
class FreeTypeFontRenderer : public FontRenderer {
public:
    Size measure(const std::string& text, const engine::TextStyle& style) override;
    bool render(const std::string& text, const engine::TextStyle& style, Image& out) override;

    bool isReady() const { return m_text.isReady(); }
    TextRasterizer& getRasterizer() { return m_text; }

private:
    static render::TextStyle convert(const engine::TextStyle& style);
    TextRasterizer m_text;
};

} // namespace engine::render
