#pragma once

#include "engine/Colour.hpp"
#include "engine/Node.hpp"
#include "engine/RefPtr.hpp"
#include "engine/TextAlignment.hpp"
#include "engine/Texture.hpp"

#include <string>

namespace engine {

/// A text node, anchored at its centre, of one of two kinds:
///
/// - character map: the text is drawn with glyphs cut from a strip picture, `itemWidth` by `itemHeight`
///   pixels each, left to right, the first being `startChar`; the content size is
///   (number of characters × itemWidth, itemHeight). Characters outside the strip leave a gap.
/// - system font: the text is measured and drawn by the director's `FontRenderer` (a fixed-metric
///   stand-in headless, FreeType with a backend); the content size is the fixed dimensions when given,
///   else the measured text.
class Label : public Node {
public:
    enum class Kind { CharMap, SystemFont };

    /// Null when the strip picture cannot be loaded.
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startChar);
    /// `dimensions` (0, 0): the box follows the text; otherwise lines wrap at its width.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO, HAlign hAlign = HAlign::Left,
                                       VAlign vAlign = VAlign::Top);
    virtual bool initWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                 int startChar);
    virtual bool initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                    const Size& dimensions, HAlign hAlign, VAlign vAlign);

    /// Replaces the text (UTF-8) and updates the content size.
    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return m_text; }
    Kind getKind() const { return m_kind; }

    // System-font settings (ignored by character maps).
    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return m_fontName; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return m_fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(HAlign align);
    HAlign getHorizontalAlignment() const { return m_hAlign; }
    void setVerticalAlignment(VAlign align);
    VAlign getVerticalAlignment() const { return m_vAlign; }
    /// Wrap lines anywhere, not only at spaces (for Chinese text).
    void setLineBreakWithoutSpace(bool enabled);
    bool isLineBreakWithoutSpace() const { return m_breakWithoutSpace; }
    /// The colour the font renderer draws the glyphs in (node colour and opacity tint on top).
    void setTextColour(const Colour4& colour);
    const Colour4& getTextColour() const { return m_textColour; }

    int getItemWidth() const { return m_itemWidth; }
    int getItemHeight() const { return m_itemHeight; }
    int getStartChar() const { return m_startChar; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Label() = default;
    /// Recomputes the content size (and drops the rendered text picture).
    void updateContent();

private:
    Kind m_kind = Kind::SystemFont;
    std::string m_text;
    // character map
    RefPtr<Texture> m_charMap;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    int m_startChar = 0;
    // system font
    std::string m_fontName;
    float m_fontSize = 12.f;
    Size m_dimensions;
    HAlign m_hAlign = HAlign::Left;
    VAlign m_vAlign = VAlign::Top;
    bool m_breakWithoutSpace = false;
    Colour4 m_textColour{255, 255, 255, 255};
    mutable RefPtr<Texture> m_rendered; // drawn text, made on first draw after a change
};

} // namespace engine
