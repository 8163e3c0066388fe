#include "frontend/GameDialogs.h"

#include "frontend/PauseLayer.h"
#include "play/PlayUI.h"

namespace {
constexpr int kPauseDialogTag = 50;
constexpr int kDialogZOrder = 2;
} // namespace

GameDialogs& gameDialogs() {
    static GameDialogs dialogs;
    return dialogs;
}

void GameDialogs::openPauseDialog(PlayUI* playLayer, int caterogyID, int hurdleID) {
    engine::Node* scene = playLayer != nullptr ? playLayer->getParent() : nullptr;
    // The back key checks for an open dialog already; the app going to the background may not.
    if (scene == nullptr || scene->getChildByTag(kPauseDialogTag) != nullptr) {
        return;
    }
    if (PauseLayer* dialog = PauseLayer::create(playLayer, caterogyID, hurdleID)) {
        scene->addChild(dialog, kDialogZOrder, kPauseDialogTag);
    }
}

void GameDialogs::openGameOverDialog(PlayUI* playLayer, int /*score*/, int /*caterogyID*/, int /*hurdleID*/) {
    // What the game-over dialog does as it opens: the best score and the counters stored, the saved game
    // emptied (the game is over). The dialog itself is not part of the game yet.
    if (playLayer != nullptr) {
        playLayer->writeHighScoreAndSaveGameInfo();
    }
}

bool GameDialogs::showReputationDialog(engine::Node* /*scene*/, int /*first*/, int /*second*/) {
    return false;
}
