// Saving the running game and continuing a saved one.
#include "board/JewelMatrixOper.h"
#include "engine/Label.hpp"
#include "engine/Logger.hpp"
#include "engine/SettingsStore.hpp"
#include "persistence/FigureManager.h"
#include "persistence/GlobalCounters.h"
#include "persistence/SaveFileManager.h"
#include "play/MyLabel.h"
#include "play/PlayServices.h"
#include "play/PlayUI.h"

#include <string>

namespace {

// Thirty years of play: a stored time beyond it (or below 0) is damage, not a time the game counted.
constexpr float kMaxPlaySeconds = 1e9f;

std::string playTimeKey(int mode) {
    return "fPlayTime" + std::to_string(mode);
}

} // namespace

bool PlayUI::writeHighScoreAndSaveGameInfo() {
    const bool newBest = writeHigherScoreToDB();
    FigureManager::getInstance()->saveCounters();
    if (jewelMatrixOper == nullptr) {
        return newBest;
    }
    const int mode = jewelMatrixOper->getCaterogyID();
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    settings.setFloatForKey(playTimeKey(mode), playTime);
    // A failed flush is logged and the time stays in memory for the next one.
    (void)settings.flush();

    _score_gold_info scoreGold;
    scoreGold.score = scoreLabel != nullptr ? scoreLabel->getString() : 0;
    scoreGold.maxScore = maxScoreLabel != nullptr ? labelTextToInt(maxScoreLabel->getString()) : g_nMaxScore;
    scoreGold.gold = glodLabel != nullptr ? labelTextToInt(glodLabel->getString()) : g_nGoldNum;
    _step_total_elimite counters;
    counters.lessTotalElimit = jewelMatrixOper->getLessTotalElimit();
    counters.moreTotalElimit = jewelMatrixOper->getMoreTotalElimit();
    counters.propTotalElimit = jewelMatrixOper->getPropTotalElimit();
    counters.timeTotalElimit = jewelMatrixOper->getTimeTotalElimit();
    // A save that fails is logged and leaves the previous file as it was; the answer here is only whether a
    // new best was stored, and the pause or the end of the game goes on either way.
    (void)SaveFileManager::getInstance()->writeGameInfoToFile(&scoreGold, &counters, jewelMatrixOper,
                                                              gameRunning);
    return newBest;
}

void PlayUI::initLastGameInfo() {
    if (jewelMatrixOper == nullptr) {
        return;
    }
    const int mode = jewelMatrixOper->getCaterogyID();
    SaveFileManager* saves = SaveFileManager::getInstance();
    if (!saves->readGameFileFromFile(mode, jewelMatrixOper->getRow(), jewelMatrixOper->getCol())) {
        // The reader has said why; the player still gets a game rather than an empty board.
        engine::logWarning("PlayUI: the saved game of mode %d cannot be continued; starting a new game",
                           mode);
        initNewGameInfo();
        return;
    }
    playTime = engine::SettingsStore::getInstance().getFloatForKey(playTimeKey(mode), 0.f);
    if (!(playTime >= 0.f && playTime <= kMaxPlaySeconds)) {
        // Not a time the game can have counted: the game goes on, timed from now.
        engine::logWarning("PlayUI: the stored play time of mode %d (%g s) is out of range; counting from 0",
                           mode, static_cast<double>(playTime));
        playTime = 0.f;
    }
    const _score_gold_info scoreGold = saves->getStScoreGold();
    initScoreUI(scoreGold.score, scoreGold.maxScore);
    const _step_total_elimite counters = saves->getStStepTotalElimite();
    jewelMatrixOper->setLessTotalElimit(counters.lessTotalElimit);
    jewelMatrixOper->setMoreTotalElimit(counters.moreTotalElimit);
    jewelMatrixOper->setPropTotalElimit(counters.propTotalElimit);
    jewelMatrixOper->setTimeTotalElimit(counters.timeTotalElimit);
    initGoldUI(scoreGold.gold);
    initPropUI();
    jewelMatrixOper->initLastJewelMatrix(this, true);
    if (Advertising* ads = playServices().ads) {
        ads->showBanner(1);
    }
}
