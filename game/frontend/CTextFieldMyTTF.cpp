/*
 * Builds a text field with a cursor picture that follows its text. The factory stores the parent
 * first and makes the cursor last, because initCursorSprite needs that parent; afterwards
 * setString moves the cursor with each accepted change.
 */
#include "frontend/CTextFieldMyTTF.h"

#include "engine/Sprite.hpp"

#include <new>

CTextFieldMyTTF* CTextFieldMyTTF::textFieldWithPlaceHolder(const std::string& placeholder,
                                                           const std::string& fontName, float fontSize,
                                                           engine::Node* parent) {
    auto* field = new (std::nothrow) CTextFieldMyTTF();
    if (field == nullptr || !field->initWithPlaceHolder("", fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->cursorParent = parent;
    field->autorelease();
    if (!placeholder.empty()) {
        field->setPlaceHolder(placeholder);
    }
    field->initCursorSprite(static_cast<int>(fontSize));
    return field;
}

void CTextFieldMyTTF::initCursorSprite(int /*fontSize*/) {
    if (cursorParent == nullptr) {
        return;
    }
    cursorSprite = engine::Sprite::create("ranklist/cursor.png");
    if (cursorSprite != nullptr) {
        const engine::Size size = cursorParent->getContentSize();
        cursorSprite->setPosition(engine::Point(size.width / 2.f, size.height / 2.f));
        cursorParent->addChild(cursorSprite, 10);
    }
}

void CTextFieldMyTTF::setString(const std::string& text) {
    // Counted in bytes, not characters: five three-byte characters make 15 and are taken, while
    // one letter more is refused and the old text stays.
    if (text.size() > kMaxBytes) {
        return;
    }
    engine::TextField::setString(text);
    if (cursorSprite != nullptr) {
        // Right only while the field is anchored at its centre: x 133 and width 100 put the cursor
        // at 133 + 50 + 2 = 185.
        cursorSprite->setPosition(
            engine::Point(getPositionX() + getContentSize().width / 2.f + 2.f, getPositionY()));
    }
}
