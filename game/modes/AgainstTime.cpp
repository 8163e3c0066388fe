#include "modes/AgainstTime.h"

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
