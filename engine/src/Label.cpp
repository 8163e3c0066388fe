/*
 * Draws text in one of two ways: as cells cut from a character map texture, or as a single picture
 * made by the font renderer. Changes to text or layout go through updateContent(), which drops the
 * old picture and sets the content size at once. The system font picture itself is made only in
 * draw(), then kept in m_rendered until a change resets it.
 */
#include "engine/Label.hpp"

#include "engine/Director.hpp"
#include "engine/FontRenderer.hpp"
#include "engine/Logger.hpp"
#include "engine/Renderer.hpp"
#include "engine/TextureCache.hpp"

namespace engine {

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startChar) {
    auto* label = new (std::nothrow) Label();
    return autoreleaseIfOk(label, label != nullptr &&
                                      label->initWithCharMap(charMapFile, itemWidth, itemHeight, startChar));
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, HAlign hAlign, VAlign vAlign) {
    auto* label = new (std::nothrow) Label();
    return autoreleaseIfOk(label, label != nullptr && label->initWithSystemFont(text, fontName, fontSize,
                                                                                dimensions, hAlign, vAlign));
}

bool Label::initWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startChar) {
    if (!Node::init())
        return false;
    // draw() divides the texture size by these values, so zero must not get through.
    if (itemWidth <= 0 || itemHeight <= 0) {
        logError("Label: glyph size %dx%d of '%s' is not a size", itemWidth, itemHeight, charMapFile.c_str());
        return false;
    }
    Texture* texture = Director::getInstance()->getTextureCache()->addImage(charMapFile);
    if (texture == nullptr) {
        logError("Label: cannot load the character map '%s'", charMapFile.c_str());
        return false;
    }
    m_kind = Kind::CharMap;
    m_charMap.reset(texture);
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startChar = startChar;
    setAnchorPoint(Point(0.5f, 0.5f));
    // Comes last because it computes the content size from the members set above.
    updateContent();
    return true;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, HAlign hAlign, VAlign vAlign) {
    if (!Node::init())
        return false;
    m_kind = Kind::SystemFont;
    m_text = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlign = hAlign;
    m_vAlign = vAlign;
    setAnchorPoint(Point(0.5f, 0.5f));
    updateContent();
    return true;
}

// An unchanged text returns early and keeps the rendered picture, so setting the same string
// repeatedly costs no new rendering.
void Label::setString(const std::string& text) {
    if (text == m_text)
        return;
    m_text = text;
    updateContent();
}

void Label::setSystemFontName(const std::string& fontName) {
    m_fontName = fontName;
    updateContent();
}

void Label::setSystemFontSize(float fontSize) {
    m_fontSize = fontSize;
    updateContent();
}

void Label::setDimensions(const Size& dimensions) {
    m_dimensions = dimensions;
    updateContent();
}

void Label::setHorizontalAlignment(HAlign align) {
    m_hAlign = align;
    updateContent();
}

void Label::setVerticalAlignment(VAlign align) {
    m_vAlign = align;
    updateContent();
}

void Label::setLineBreakWithoutSpace(bool enabled) {
    m_breakWithoutSpace = enabled;
    updateContent();
}

// Colour does not affect the size, so nothing is measured again; the picture is dropped because
// the colour is painted into it. Character map labels do not use this colour.
void Label::setTextColour(const Colour4& colour) {
    m_textColour = colour;
    m_rendered.reset();
}

namespace {
// Measuring and rendering both build their style here, so a new setting added here reaches both.
TextStyle styleOf(const std::string& font, float size, const Size& dims, HAlign h, VAlign v, bool anywhere,
                  const Colour4& colour) {
    TextStyle style;
    style.fontName = font;
    style.fontSize = size;
    style.dimensions = dims;
    style.hAlign = h;
    style.vAlign = v;
    style.breakWithoutSpace = anywhere;
    style.colour = colour;
    return style;
}
} // namespace

void Label::updateContent() {
    m_rendered.reset();
    if (m_kind == Kind::CharMap) {
        // Counts bytes, not characters, as draw() does: three ASCII characters with 10x12 cells
        // give 30x12, and a character of two UTF-8 bytes takes two cells.
        setContentSize(Size(static_cast<float>(m_text.size()) * static_cast<float>(m_itemWidth),
                            static_cast<float>(m_itemHeight)));
        return;
    }
    FontRenderer* fonts = Director::getInstance()->getFontRenderer();
    const TextStyle style =
        styleOf(m_fontName, m_fontSize, m_dimensions, m_hAlign, m_vAlign, m_breakWithoutSpace, m_textColour);
    Size size = fonts != nullptr ? fonts->measure(m_text, style) : Size::ZERO;
    // A positive dimension overrides the measured one, each side separately: dimensions of 100 by
    // 0 give width 100 and the measured height. Without a font renderer, unset sides are zero and
    // draw() shows nothing.
    if (m_dimensions.width > 0.f)
        size.width = m_dimensions.width;
    if (m_dimensions.height > 0.f)
        size.height = m_dimensions.height;
    setContentSize(size);
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    const Colour4 tint(getDisplayedColour(), getDisplayedOpacity());
    if (m_kind == Kind::CharMap) {
        if (!m_charMap)
            return;
        // Whole cells only: a texture 64 pixels wide with 10-pixel cells has 6 columns, and the
        // last 4 pixels are ignored.
        const int columns = static_cast<int>(m_charMap->getPixelsWide()) / m_itemWidth;
        const int rows = static_cast<int>(m_charMap->getPixelsHigh()) / m_itemHeight;
        for (std::size_t i = 0; i < m_text.size(); ++i) {
            // The cast keeps bytes above 127 from turning negative where char is signed. With a
            // start character of 48, '7' is byte 55 and gets index 7; in a map of 5 columns that
            // is column 2, row 1, so 10x12 cells put its rectangle at (20, 12).
            const int index = static_cast<unsigned char>(m_text[i]) - m_startChar;
            if (index < 0 || columns <= 0 || index >= columns * rows)
                continue; // not in the strip: leave a gap
            TexturedQuad quad;
            quad.texture = m_charMap.get();
            const int column = index % columns;
            const int row = index / columns;
            quad.textureRect =
                Rect(static_cast<float>(column * m_itemWidth), static_cast<float>(row * m_itemHeight),
                     static_cast<float>(m_itemWidth), static_cast<float>(m_itemHeight));
            // Placed by position in the text, so a skipped character still leaves its cell's width
            // empty.
            quad.transform = transform * AffineTransform::translation(
                                             static_cast<float>(i) * static_cast<float>(m_itemWidth), 0.f);
            quad.size = Size(static_cast<float>(m_itemWidth), static_cast<float>(m_itemHeight));
            quad.tint = tint;
            renderer.drawTexturedQuad(quad);
        }
        return;
    }
    if (m_text.empty() || getContentSize().width <= 0.f || getContentSize().height <= 0.f)
        return;
    // Rendered on the first draw after a change, so several setters called in a row cost one
    // rendering. If rendering fails, m_rendered stays empty and the next draw tries again.
    if (!m_rendered) {
        FontRenderer* fonts = Director::getInstance()->getFontRenderer();
        TextStyle style = styleOf(m_fontName, m_fontSize, m_dimensions, m_hAlign, m_vAlign,
                                  m_breakWithoutSpace, m_textColour);
        // Replaces m_dimensions, where zero means unset, with the full content size, so the text
        // is aligned within the same box that the quad below covers.
        style.dimensions = getContentSize();
        Image image;
        if (fonts == nullptr || !fonts->render(m_text, style, image) || image.isEmpty())
            return;
        m_rendered.reset(Texture::create(std::move(image), "label:" + m_text));
    }
    TexturedQuad quad;
    quad.texture = m_rendered.get();
    quad.textureRect = Rect(Point::ZERO, m_rendered->getContentSize());
    quad.transform = transform;
    quad.size = getContentSize();
    // The text colour is already in the picture; this adds the node's displayed colour and
    // opacity, so changing those needs no new rendering.
    quad.tint = tint;
    renderer.drawTexturedQuad(quad);
}

} // namespace engine
