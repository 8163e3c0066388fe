/*
 * Shows either the typed text or, while that is empty, a placeholder in its own colour. m_input
 * holds what was typed, and each setter ends in refreshShownText, which copies the right text and
 * colour to the label. The soft keyboard reaches the attached field through insertText and
 * deleteBackward.
 */
#include "engine/TextField.hpp"

#include "base/Utf8.h"
#include "engine/Director.hpp"
#include "engine/SoftKeyboard.hpp"

namespace engine {

TextField* TextField::createWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                            float fontSize) {
    auto* field = new (std::nothrow) TextField();
    return autoreleaseIfOk(field,
                           field != nullptr && field->initWithPlaceHolder(placeholder, fontName, fontSize));
}

bool TextField::initWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                    float fontSize) {
    if (!initWithSystemFont(placeholder, fontName, fontSize, Size::ZERO, HAlign::Left, VAlign::Centre))
        return false;
    m_placeholder = placeholder;
    // The label already holds the placeholder; this gives it the placeholder's colour.
    refreshShownText();
    return true;
}

TextField::~TextField() {
    // The keyboard must not be left pointing to a destroyed field. For a field that is not
    // attached this does nothing.
    Director::getInstance()->getSoftKeyboard()->detach(this);
}

void TextField::setString(const std::string& text) {
    m_input = text;
    refreshShownText();
}

void TextField::setPlaceHolder(const std::string& placeholder) {
    m_placeholder = placeholder;
    refreshShownText();
}

void TextField::setPlaceHolderColour(const Colour4& colour) {
    m_placeholderColour = colour;
    refreshShownText();
}

void TextField::setTextColour(const Colour4& colour) {
    m_inputColour = colour;
    refreshShownText();
}

void TextField::refreshShownText() {
    const bool empty = m_input.empty();
    // The base class is named because this class's own setters call refreshShownText and would
    // recurse without end.
    Label::setTextColour(empty ? m_placeholderColour : m_inputColour);
    Label::setString(empty ? m_placeholder : m_input);
}

bool TextField::attachWithIME() {
    // A callback that returns true refuses the change, here and in detachWithIME.
    if (onAttachWithIME && onAttachWithIME(this))
        return false;
    Director::getInstance()->getSoftKeyboard()->attach(this);
    return true;
}

bool TextField::detachWithIME() {
    if (!isAttachedWithIME())
        return false;
    if (onDetachWithIME && onDetachWithIME(this))
        return false;
    Director::getInstance()->getSoftKeyboard()->detach(this);
    return true;
}

bool TextField::isAttachedWithIME() const {
    return Director::getInstance()->getSoftKeyboard()->getAttachedField() == this;
}

// A newline ends the input: "ab\ncd" adds "ab", drops "cd" and asks to detach. Without one, find
// gives npos and substr takes the whole text.
void TextField::insertText(const std::string& text) {
    const std::size_t newline = text.find('\n');
    const std::string typed = text.substr(0, newline);
    if (!typed.empty())
        setString(m_input + typed);
    if (newline != std::string::npos)
        detachWithIME();
}

void TextField::deleteBackward() {
    if (m_input.empty())
        return;
    // The shortened text is built as a separate string before setString overwrites m_input.
    setString(std::string(base::utf8::withoutLast(m_input)));
}

} // namespace engine
