/*
 * Passes typed text and deletions to the single text field that is attached. The view and
 * onOpenChanged hear only of opening and closing, so moving straight from one field to another
 * tells them nothing.
 */
#include "engine/SoftKeyboard.hpp"

#include "engine/Director.hpp"
#include "engine/TextField.hpp"

namespace engine {

namespace {
void tellPlatform(SoftKeyboard& keyboard, bool open) {
    if (View* view = Director::getInstance()->getView())
        view->setKeyboardOpen(open);
    if (keyboard.onOpenChanged)
        keyboard.onOpenChanged(open);
}
} // namespace

void SoftKeyboard::attach(TextField* field) {
    if (field == nullptr || field == m_field)
        return;
    const bool wasOpen = m_field != nullptr;
    m_field = field;
    if (!wasOpen)
        tellPlatform(*this, true);
}

void SoftKeyboard::detach(TextField* field) {
    // A field that has lost the keyboard to another cannot close it.
    if (field == nullptr || field != m_field)
        return;
    m_field = nullptr;
    tellPlatform(*this, false);
}

void SoftKeyboard::insertText(const std::string& text) {
    if (m_field != nullptr && !text.empty()) {
        // Keeps the field alive until its own method has returned.
        RefPtr<TextField> keep(m_field);
        m_field->insertText(text);
    }
}

void SoftKeyboard::deleteBackward() {
    if (m_field != nullptr) {
        RefPtr<TextField> keep(m_field);
        m_field->deleteBackward();
    }
}

} // namespace engine
