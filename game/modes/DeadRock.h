#pragma once

#include "board/JewelMatrixOper.h"

/// The board of Dead Rock, mode 1: the 8 × 8 board of six colours into which stones drop. Every sixth legal
/// swap, the refill that follows brings a stone with two hit points instead of its first new piece. Stones
/// cannot be swapped, so they pile up until no legal swap is left and the game ends.
class DeadRock : public JewelMatrixOper {
public:
    DeadRock();

    /// Refuses a swap with a stone; counts legal swaps in `step`.
    bool moveAndCheckEliminate(int from, int to) override;
    /// The stone when `step` has reached `appearStone` (and `step` starts again from 0), else a new piece.
    JewelSprite* createNewJewels(int tag) override;
};
