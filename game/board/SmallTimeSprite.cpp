#include "board/SmallTimeSprite.h"

#include "board/BoardHost.h"
#include "board/JewelKinds.h"

namespace {

// A time drop refills the clock by this many seconds, whatever its own value.
constexpr int kTimeDropSeconds = 3;

} // namespace

SmallTimeSprite* SmallTimeSprite::createSprite(const char* file, int value) {
    return createDrop<SmallTimeSprite>(file, value, kDropTime);
}

void SmallTimeSprite::flyOnTheCurve(engine::Layer* /*layer*/, const engine::Point& /*pos*/) {
    if (BoardHost* host = carryingPieceHost())
        host->creditDrop(kDropTime, kTimeDropSeconds);
    removeCarryingPiece();
}
