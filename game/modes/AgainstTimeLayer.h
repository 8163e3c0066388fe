#pragma once

#include "play/PlayUI.h"

// The play layer of Against Time, mode 3: the clock's bar takes the place beside the score, so the best
// score moves right.
class AgainstTimeLayer : public PlayUI {
public:
    AgainstTimeLayer();
    void onEnter() override;
    void getMaxScorePosInfo(engine::Point& captionPos, engine::Point& valuePos) override;
};
