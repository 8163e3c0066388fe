#include "modes/AgainstTimeLayer.h"

#include "modes/AgainstTime.h"
#include "persistence/FilePath.h"
#include "persistence/SoundManager.h"

AgainstTimeLayer::AgainstTimeLayer() {
    maxScoreTable = "againsttime_table";
    setJewelMatrixOper(new AgainstTime());
}

void AgainstTimeLayer::onEnter() {
    PlayUI::onEnter();
    SoundManager::getInstance()->playBackgroundMusic(5);
}

void AgainstTimeLayer::getMaxScorePosInfo(engine::Point& captionPos, engine::Point& valuePos) {
    const bool english = FilePath::getLanguageType() == 0;
    captionPos = {english ? 433.f : 373.f, 1092.f};
    valuePos = {english ? 443.f : 383.f, 1092.f};
}
