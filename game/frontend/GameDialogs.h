#pragma once

#include "play/PlayServices.h"

// The front end's dialogs as the play scene asks for them. The game-over dialog and the rating request are
// not part of it yet: the end of a game stores what it must and opens nothing.
class GameDialogs : public PlayDialogs {
public:
    // Adds the pause dialog to the play layer's scene at z-order 2 with tag 50, unless one is open there.
    void openPauseDialog(PlayUI* playLayer, int caterogyID, int hurdleID) override;
    void openGameOverDialog(PlayUI* playLayer, int score, int caterogyID, int hurdleID) override;
    bool showReputationDialog(engine::Node* scene, int first, int second) override;
};

// The process's instance, which the application's start-up plugs into playServices().
GameDialogs& gameDialogs();
