#include "board/SmallPropSprite.h"

#include "board/JewelKinds.h"

SmallPropSprite* SmallPropSprite::createSprite(const char* file, int value) {
    return createDrop<SmallPropSprite>(file, value, kDropProp);
}

void SmallPropSprite::flyOnTheCurve(engine::Layer* /*layer*/, const engine::Point& /*pos*/) {
    removeCarryingPiece();
}

void SmallPropSprite::setPosition(const engine::Point& position) {
    CustomSprite::setPosition(position);
    setScale(0.4f);
}
