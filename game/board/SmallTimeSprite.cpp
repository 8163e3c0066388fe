#include "board/SmallTimeSprite.h"

#include "board/BoardHost.h"
#include "board/JewelKinds.h"

namespace {

// A time drop refills the clock by this many seconds, whatever its own value.
constexpr float kTimeDropSeconds = 3.f;

} // namespace

SmallTimeSprite* SmallTimeSprite::createSprite(const char* file, int value) {
    return createDrop<SmallTimeSprite>(file, value, kDropTime);
}

void SmallTimeSprite::flyOnTheCurve(engine::Layer* /*layer*/, const engine::Point& /*pos*/) {
    if (BoardHost* host = carryingPieceHost())
        host->addProgressTime(kTimeDropSeconds);
    removeCarryingPiece();
}
