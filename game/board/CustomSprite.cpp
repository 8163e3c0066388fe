#include "board/CustomSprite.h"

void CustomSprite::myInit(const char* file, int value, int type) {
    setValue(value);
    setFileSrc(file);
    setType(type);
}

void CustomSprite::flyOnTheCurve(engine::Layer* /*layer*/, const engine::Point& /*pos*/) {}

void CustomSprite::removeCarryingPiece() {
    if (engine::Node* piece = getParent())
        piece->removeFromParent();
}
