#pragma once

#include <functional>
#include <string>

namespace engine {

class TextField;

/// The platform's text input (the phone's soft keyboard; text input events on the desktop). One text
/// field at a time receives what is typed. The director owns one (`Director::getSoftKeyboard()`).
class SoftKeyboard {
public:
    /// Makes `field` the receiver (not retained: a field detaches itself when it dies) and opens the
    /// keyboard.
    void attach(TextField* field);
    /// Closes the keyboard if `field` is the receiver.
    void detach(TextField* field);
    TextField* getAttachedField() const { return m_field; }
    bool isOpen() const { return m_field != nullptr; }

    /// Typed text (UTF-8) for the receiver; ignored when none is attached.
    void insertText(const std::string& text);
    /// The backspace of the keyboard.
    void deleteBackward();

    /// The window backend shows or hides its text input here (called with true on open, false on close).
    std::function<void(bool open)> onOpenChanged;

private:
    TextField* m_field = nullptr;
};

} // namespace engine
