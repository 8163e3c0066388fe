/*
 * Sets up the play screen with a DeadRock board, its own best-score table and background music 3.
 */
#include "modes/DeadRockLayer.h"

#include "modes/DeadRock.h"
#include "persistence/SoundManager.h"

DeadRockLayer::DeadRockLayer() {
    maxScoreTable = "deadrock_table";
    setJewelMatrixOper(new DeadRock());
}

void DeadRockLayer::onEnter() {
    PlayUI::onEnter();
    SoundManager::getInstance()->playBackgroundMusic(3);
}
