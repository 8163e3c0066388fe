#pragma once

#include "play/PlayUI.h"

// The play layer of Dead Rock, mode 1: the play screen as it stands, on a Dead Rock board.
class DeadRockLayer : public PlayUI {
public:
    DeadRockLayer();
    // Starts the mode's background music once the play screen is up.
    void onEnter() override;
};
