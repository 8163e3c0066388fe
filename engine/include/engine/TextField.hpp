#pragma once

#include "engine/Label.hpp"

#include <functional>
#include <string>

namespace engine {

/// A one-line system-font label that takes its text from the soft keyboard. While its text is empty it
/// shows the placeholder instead (in the placeholder colour). Attaching opens the keyboard and makes
/// this field the receiver of typed text; detaching closes it.
///
/// Every insertion and deletion computes the complete new text and passes it to the virtual
/// `setString`, so a subclass can cap or filter it there. Enter detaches.
class TextField : public Label {
public:
    static TextField* createWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                            float fontSize);
    virtual bool initWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                     float fontSize);

    /// Sets the typed text; the label shows the placeholder while it is empty.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_input; }
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setPlaceHolderColour(const Colour4& colour);
    void setTextColour(const Colour4& colour);

    /// Becomes the keyboard's receiver (detaching any other field). Returns false when the hook refused.
    virtual bool attachWithIME();
    /// Stops receiving and closes the keyboard. Returns false when not attached.
    virtual bool detachWithIME();
    bool isAttachedWithIME() const;

    /// Keyboard input, called by `SoftKeyboard`: appends `text` (UTF-8); "\n" detaches instead.
    virtual void insertText(const std::string& text);
    /// Removes the last UTF-8 character.
    virtual void deleteBackward();

    /// Optional hooks; returning true from the first two refuses the attach / detach.
    std::function<bool(TextField*)> onAttachWithIME;
    std::function<bool(TextField*)> onDetachWithIME;

    ~TextField() override;

protected:
    TextField() = default;

private:
    void refreshShownText();

    std::string m_input;
    std::string m_placeholder;
    Colour4 m_placeholderColour{127, 127, 127, 255};
    Colour4 m_inputColour{255, 255, 255, 255};
};

} // namespace engine
