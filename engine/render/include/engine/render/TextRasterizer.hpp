#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::render {

enum class TextAlign { Start, Center, End }; // left/top, centre, right/bottom

struct TextStyle {
    std::string fontName;  // a family such as "Arial", a font file path, or empty for the default sans font
    float fontSize = 12.f; // pixels per em
    int fixedWidth = 0;    // 0: as wide as the longest line; otherwise lines wrap at this width
    int fixedHeight = 0;   // 0: as high as the lines; otherwise the text is aligned inside and clipped
    TextAlign horizontal = TextAlign::Start;
    TextAlign vertical = TextAlign::Start;
    bool breakAnywhere = false; // with a fixed width: break between any two characters, never at spaces
};

// White text whose alpha is the glyph coverage, RGBA8 rows from the top, so a tint colours it.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Lays out and rasterises UTF-8 text with FreeType, finding fonts through fontconfig: a family name
// resolves to the installed font fontconfig prefers for it (its metric-compatible alias for "Arial"),
// and every character the chosen font lacks comes from an installed font that has it (a CJK font for
// Chinese). Sizes come from the fonts' own metrics: advances and kerning across, the line height of the
// requested font down. Lines break at '\n' and, with a fixed width, at the last space that fits or
// between any two characters when there is none (as Chinese text needs). Invalid UTF-8 shows U+FFFD.
// Main thread only.
class TextRasterizer {
public:
    TextRasterizer();
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // False when FreeType or fontconfig could not start or no font is installed; everything then
    // measures and renders empty.
    bool isReady() const;

    // The bitmap size render() would produce.
    void measure(const std::string& text, const TextStyle& style, int& width, int& height);
    TextBitmap render(const std::string& text, const TextStyle& style);

    // The font file the given character of the given family is drawn from ("" when none).
    std::string fontFileFor(const std::string& fontName, char32_t character);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine::render
