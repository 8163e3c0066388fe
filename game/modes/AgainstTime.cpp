#include "modes/AgainstTime.h"

#include "board/BoardHost.h"
#include "board/JewelSprite.h"
#include "board/PieceDrops.h"

AgainstTime::AgainstTime() {
    setCaterogyID(3);
    setJewels(6);
    setAppearStone(60);
    setMoreGoldElim(200);
    setLessGoldElim(90);
    setPropElim(350);
    setTimeElim(20);
    allocateJewelMatrix();
}

void AgainstTime::initJewelMatrix(BoardHost* layer, bool /*visible*/) {
    JewelMatrixOper::initJewelMatrix(layer, true);
    // A new game starts with a full clock.
    if (layer != nullptr)
        layer->setTimeProgressUI(100.f);
}

JewelSprite* AgainstTime::createNewJewels(int tag) {
    if (getTimeTotalElimit() < getTimeElim())
        return JewelMatrixOper::createNewJewels(tag);
    JewelSprite* piece = createFallingPiece(tag);
    if (piece == nullptr)
        return nullptr;
    // The gold and prop counters are not looked at for this piece: they stay due for the next one.
    attachTimeDrop(piece);
    setTimeTotalElimit(0);
    return piece;
}
