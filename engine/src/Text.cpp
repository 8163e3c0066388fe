/*
 * Wraps a label in a widget and passes the text, font, colour and alignment calls on to it. The
 * widget copies the label's size rather than following it, so the calls that change the text, font
 * or area end with fitToLabel.
 */
#include "engine/Text.hpp"

namespace engine {

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    auto* widget = new (std::nothrow) Text();
    return autoreleaseIfOk(widget, widget != nullptr && widget->init(text, fontName, fontSize));
}

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!Widget::init())
        return false;
    m_label = Label::createWithSystemFont(text, fontName, fontSize);
    // Without a label the creation fails, so the other methods can use m_label untested.
    if (m_label == nullptr)
        return false;
    addChild(m_label);
    fitToLabel();
    return true;
}

void Text::fitToLabel() {
    setContentSize(m_label->getContentSize());
    // Centred by the size set just above, so the order of these two lines matters.
    m_label->setPosition(getContentSize().centre());
}

void Text::setString(const std::string& text) {
    m_label->setString(text);
    fitToLabel();
}

const std::string& Text::getString() const {
    return m_label->getString();
}

void Text::setFontSize(float size) {
    m_label->setSystemFontSize(size);
    fitToLabel();
}

float Text::getFontSize() const {
    return m_label->getSystemFontSize();
}

void Text::setFontName(const std::string& name) {
    m_label->setSystemFontName(name);
    fitToLabel();
}

void Text::setTextColour(const Colour4& colour) {
    m_label->setTextColour(colour);
}

const Colour4& Text::getTextColour() const {
    return m_label->getTextColour();
}

void Text::setTextAreaSize(const Size& size) {
    m_label->setDimensions(size);
    // The widget takes the size the label reports, not the one asked for.
    fitToLabel();
}

void Text::setTextHorizontalAlignment(HAlign align) {
    m_label->setHorizontalAlignment(align);
}

void Text::setTextVerticalAlignment(VAlign align) {
    m_label->setVerticalAlignment(align);
}

} // namespace engine
