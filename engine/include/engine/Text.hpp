#pragma once

#include "engine/Colour.hpp"
#include "engine/Label.hpp"
#include "engine/Widget.hpp"

#include <string>

namespace engine {

/// A text widget: a system-font label as a widget (touch disabled by default). Anchored at its
/// centre; content size of the text.
class Text : public Widget {
public:
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    using Widget::init;
    virtual bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontSize(float size);
    float getFontSize() const;
    void setFontName(const std::string& name);
    void setTextColour(const Colour4& colour);
    const Colour4& getTextColour() const;
    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(HAlign align);
    void setTextVerticalAlignment(VAlign align);
    Label* getLabel() const { return m_label; }

protected:
    Text() = default;

private:
    void fitToLabel();
    Label* m_label = nullptr; // our child
};

} // namespace engine
