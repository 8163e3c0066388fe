#pragma once

#include "play/PlayServices.h"

// The front end's dialogs as the play scene asks for them. The rating request is not part of it yet.
class GameDialogs : public PlayDialogs {
public:
    // Adds the pause dialog to the play layer's scene at z-order 2 with tag 50, unless one is open there.
    void openPauseDialog(PlayUI* playLayer, int caterogyID, int hurdleID) override;
    // Adds the game-over dialog to the play layer's scene at z-order 2 with tag 2, unless one is open there;
    // when it cannot be built, the end of the game is stored all the same.
    void openGameOverDialog(PlayUI* playLayer, int score, int caterogyID, int hurdleID) override;
    bool showReputationDialog(engine::Node* scene, int first, int second) override;
};

// The process's instance, which the application's start-up plugs into playServices().
GameDialogs& gameDialogs();
