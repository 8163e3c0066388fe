#pragma once

#include "engine/Label.hpp"

#include <string>

// A label whose text is also read and written as an integer: the score, the gold counter and the prop
// badges keep their values in their text and nowhere else.
class MyLabel : public engine::Label {
public:
    static MyLabel* createWithCharMap(const std::string& file, int itemWidth, int itemHeight, int startChar);
    static MyLabel* createWithSystemFont(const std::string& text, const std::string& font, float size,
                                         const engine::Size& dimensions, engine::HAlign h, engine::VAlign v);

    void setString(const std::string& text) override { engine::Label::setString(text); }
    const std::string& getString() const override { return engine::Label::getString(); }

    // Writes n in decimal.
    void setString(int n);
    // The text read as an integer: optional leading blanks and sign, then digits up to the first non-digit;
    // 0 when there is no digit ("+127" is 127, "---" is 0).
    int getString();

protected:
    MyLabel() = default;
};

// The integer reading of a label text, shared with labels that are not MyLabel (the best-score label).
int labelTextToInt(const std::string& text);
