#include "frontend/GameDialogs.h"

#include "frontend/GameOverLayer.h"
#include "frontend/PauseLayer.h"
#include "play/PlaySceneTags.h"
#include "play/PlayUI.h"
#include "promo/GameReputationLayer.h"

GameDialogs& gameDialogs() {
    static GameDialogs dialogs;
    return dialogs;
}

void GameDialogs::openPauseDialog(PlayUI* playLayer, int caterogyID, int hurdleID) {
    engine::Node* scene = playLayer != nullptr ? playLayer->getParent() : nullptr;
    // The back key checks for an open dialog already; the app going to the background may not.
    if (scene == nullptr || scene->getChildByTag(playscene::kPauseDialogTag) != nullptr) {
        return;
    }
    if (PauseLayer* dialog = PauseLayer::create(playLayer, caterogyID, hurdleID)) {
        scene->addChild(dialog, playscene::kDialogZOrder, playscene::kPauseDialogTag);
    }
}

void GameDialogs::openGameOverDialog(PlayUI* playLayer, int score, int caterogyID, int hurdleID) {
    if (playLayer == nullptr) {
        return;
    }
    engine::Node* scene = playLayer->getParent();
    if (scene != nullptr && scene->getChildByTag(playscene::kGameOverDialogTag) != nullptr) {
        return; // one per game: the board and the clock may both end it
    }
    GameOverLayer* dialog =
        scene != nullptr ? GameOverLayer::create(playLayer, score, caterogyID, hurdleID) : nullptr;
    if (dialog == nullptr) {
        // Without its dialog the end of the game is still stored.
        playLayer->writeHighScoreAndSaveGameInfo();
        return;
    }
    scene->addChild(dialog, playscene::kDialogZOrder, playscene::kGameOverDialogTag);
}

bool GameDialogs::showReputationDialog(engine::Node* scene, int first, int second) {
    return GameReputationLayer::showReputationDialog(scene, first, second);
}
