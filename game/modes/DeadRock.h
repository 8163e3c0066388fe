#pragma once

#include "board/JewelMatrixOper.h"

/// The board of Dead Rock, mode 1: the 8 × 8 board of six colours into which stones drop. For now it plays as
/// the base board on its own grid; the constructor sets the mode's size, cell geometry and drop thresholds.
class DeadRock : public JewelMatrixOper {
public:
    DeadRock();
};
