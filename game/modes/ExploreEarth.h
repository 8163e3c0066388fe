#pragma once

#include "board/JewelMatrixOper.h"

/// The board of Explore Earth, mode 2: the 10-row by 9-column board with stones pushed up from below. For now
/// it plays as the base board on its own grid; the constructor sets the mode's size, cell geometry and drop
/// thresholds.
class ExploreEarth : public JewelMatrixOper {
public:
    ExploreEarth();

    /// Rebuilds a saved stone with this mode's stone pictures.
    bool isStoneSprite(int kind, int blood, int tag) override;
};
