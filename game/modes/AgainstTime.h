#pragma once

#include "board/JewelMatrixOper.h"

/// The board of Against Time, mode 3: the 8 × 8 board of six colours, played against a draining clock. Every
/// `timeElim` removed pieces, the next new piece carries a time drop that refills the clock; that piece
/// carries nothing else.
class AgainstTime : public JewelMatrixOper {
public:
    AgainstTime();

    /// The base fill, always visible, and a full clock on the layer.
    void initJewelMatrix(BoardHost* layer, bool visible) override;
    /// A new piece with a time drop when one is due (and then no gold or prop drop), else the base piece.
    JewelSprite* createNewJewels(int tag) override;
};
