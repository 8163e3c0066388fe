/*
 * Creates labels from a digit picture or a system font and converts between their text and an int.
 * Writing goes through the decimal text and reading parses it back, so no separate number can fall
 * out of step with what is shown.
 */
#include "play/MyLabel.h"

#include <cctype>
#include <climits>
#include <new>

MyLabel* MyLabel::createWithCharMap(const std::string& file, int itemWidth, int itemHeight, int startChar) {
    auto* label = new (std::nothrow) MyLabel();
    if (label != nullptr && label->initWithCharMap(file, itemWidth, itemHeight, startChar)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

MyLabel* MyLabel::createWithSystemFont(const std::string& text, const std::string& font, float size,
                                       const engine::Size& dimensions, engine::HAlign h, engine::VAlign v) {
    auto* label = new (std::nothrow) MyLabel();
    if (label != nullptr && label->initWithSystemFont(text, font, size, dimensions, h, v)) {
        label->setDimensions(dimensions);
        label->setString(text);
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

void MyLabel::setString(int n) {
    setString(std::to_string(n));
}

int MyLabel::getString() {
    // The base class is named because a plain getString() on this non-const object would pick this
    // very overload and recurse.
    return labelTextToInt(engine::Label::getString());
}

int labelTextToInt(const std::string& text) {
    std::size_t i = 0;
    // The cast matters for bytes above 127: isspace is undefined for a negative char.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Saturate instead of overflowing: a label never holds such a number, but the text is not ours to trust.
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping at each digit keeps the next multiplication within long long however long the
        // text is. The limit is INT_MAX + 1, not INT_MAX, so that "-2147483648" still reads
        // exactly.
        if (value > INT_MAX) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}
