#include "modes/DeadRock.h"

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
