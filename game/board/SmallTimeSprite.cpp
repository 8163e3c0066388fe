#include "board/SmallTimeSprite.h"

SmallTimeSprite* SmallTimeSprite::createSprite(const char* file, int value) {
    return createDrop<SmallTimeSprite>(file, value, 3);
}

void SmallTimeSprite::flyOnTheCurve(engine::Layer* /*layer*/, const engine::Point& /*pos*/) {
    removeCarryingPiece();
}
