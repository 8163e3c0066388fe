#pragma once

#include "board/JewelMatrixOper.h"

/// The board of Against Time, mode 3: the 8 × 8 board played against a draining clock. For now it plays as
/// the base board on its own grid; the constructor sets the mode's size, cell geometry and drop thresholds.
class AgainstTime : public JewelMatrixOper {
public:
    AgainstTime();
};
