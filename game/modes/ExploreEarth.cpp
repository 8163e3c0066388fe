#include "modes/ExploreEarth.h"

#include "board/JewelFiles.h"

ExploreEarth::ExploreEarth() {
    setRow(10);
    setCol(9);
    setJewels(6);
    setAppearStone(8);
    setMoreGoldElim(200);
    setLessGoldElim(90);
    setPropElim(350);
    setTimeElim(0);
    allocateJewelMatrix();
    setCaterogyID(2);
    setJewelSize(engine::Size(78.f, 84.f));
    setErrorPos(engine::Point(0.f, -5.f));
    setJewelScale(0.96f);
}

bool ExploreEarth::isStoneSprite(int kind, int blood, int tag) {
    if (kind != 8)
        return false;
    createStone(kExploreStonePattern, tag, blood);
    return true;
}
