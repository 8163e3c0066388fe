/*
 * Sets up a six-colour board on which a stone falls in place of a new piece when the step counter
 * reaches the appearStone value of 6. Moves go through moveCountingSwaps, and createNewJewels
 * reads the counter and resets it.
 */
#include "modes/DeadRock.h"

#include "board/BoardHost.h"
#include "board/JewelFiles.h"
#include "board/JewelKinds.h"
#include "board/StoneSprite.h"
#include "engine/Layout.hpp"
#include "engine/Logger.hpp"

namespace {

constexpr int kDroppedStoneBlood = 2;

} // namespace

DeadRock::DeadRock() {
    setCaterogyID(1);
    setJewels(6);
    setAppearStone(6);
    setMoreGoldElim(200);
    setLessGoldElim(90);
    setPropElim(350);
    setTimeElim(0);
    allocateJewelMatrix();
}

bool DeadRock::moveAndCheckEliminate(int from, int to) {
    return moveCountingSwaps(from, to);
}

JewelSprite* DeadRock::createNewJewels(int tag) {
    // The test is for equality, so a counter that had passed 6 would bring no stone.
    if (getStep() != getAppearStone())
        return JewelMatrixOper::createNewJewels(tag);
    // Reset before the stone is built, so a missing picture costs this one stone and is not tried
    // again for the very next piece.
    setStep(0);
    StoneSprite* stone = StoneSprite::createStoneSprite(kDeadRockStonePattern, this, kDroppedStoneBlood);
    if (stone == nullptr) {
        engine::logError("board: no stone picture from %s; a piece falls instead", kDeadRockStonePattern);
        return JewelMatrixOper::createNewJewels(tag);
    }
    stone->setPosition(getCellCentre(tag));
    getLayer()->getBkLayerout()->addChild(stone);
    // The engine tag carries the cell kind the stone lands with.
    stone->setTag(kCellStone);
    return stone;
}
