#pragma once

#include "engine/TextField.hpp"

#include <cstddef>
#include <string>

namespace engine {
class Node;
class Sprite;
} // namespace engine

// The name editor's one-line field: the engine's keyboard text field with a cursor picture just right of
// the end of the (centred) text, and a cap on the text it takes. A change that would pass the cap is
// refused whole, so the text never ends in half a character.
class CTextFieldMyTTF : public engine::TextField {
public:
    static constexpr std::size_t kMaxBytes = 15;

    // `parent` holds the field and its cursor; the field is not added to it here.
    static CTextFieldMyTTF* textFieldWithPlaceHolder(const std::string& placeholder,
                                                     const std::string& fontName, float fontSize,
                                                     engine::Node* parent);
    // The cursor "ranklist/cursor.png" in the parent at z-order 10, at the parent's centre.
    void initCursorSprite(int fontSize);
    // Every typed insertion and deletion arrives here with the whole new text.
    void setString(const std::string& text) override;

    engine::Sprite* getCursorSprite() const { return cursorSprite; }

private:
    CTextFieldMyTTF() = default;

    // Fields in declaration order.
    engine::Sprite* cursorSprite = nullptr;
    engine::Node* cursorParent = nullptr;
};
