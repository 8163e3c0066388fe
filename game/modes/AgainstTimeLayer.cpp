#include "modes/AgainstTimeLayer.h"

#include "engine/Logger.hpp"
#include "engine/ProgressBar.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/Sprite.hpp"
#include "modes/AgainstTime.h"
#include "persistence/FilePath.h"
#include "persistence/SoundManager.h"

namespace {

constexpr const char* kPercentKey = "fPercentValue";
constexpr const char* kDrainKey = "ReduceProgressTime";
// One thirty-sixth of a point per frame: 3600 frames, 60 s at 60 frames a second, for a full bar.
constexpr float kDrainPerFrame = 0.027777778f;
// Points per second of refill: the drain of one second at 60 frames a second.
constexpr float kPointsPerSecond = 1.6666666f;
const engine::Point kClockPos{240.f, 1050.f};

} // namespace

AgainstTimeLayer::AgainstTimeLayer() {
    maxScoreTable = "againsttime_table";
    setJewelMatrixOper(new AgainstTime());
}

void AgainstTimeLayer::onEnter() {
    PlayUI::onEnter();
    SoundManager::getInstance()->playBackgroundMusic(5);
}

void AgainstTimeLayer::onExit() {
    // Without a clock (its pictures missing) there is no level to keep, and storing 0 would end a continued
    // game at once.
    if (progressTime != nullptr) {
        engine::SettingsStore& settings = engine::SettingsStore::getInstance();
        settings.setFloatForKey(kPercentKey, progressTime->getPercentage());
        // A failed flush is logged and the level stays in memory for the next one.
        (void)settings.flush();
    }
    PlayUI::onExit();
}

void AgainstTimeLayer::initLastGameInfo() {
    PlayUI::initLastGameInfo();
    setTimeProgressUI(engine::SettingsStore::getInstance().getFloatForKey(kPercentKey, 0.f));
}

void AgainstTimeLayer::getMaxScorePosInfo(engine::Point& captionPos, engine::Point& valuePos) {
    const bool english = FilePath::getLanguageType() == 0;
    captionPos = {english ? 433.f : 373.f, 1092.f};
    valuePos = {english ? 443.f : 383.f, 1092.f};
}

void AgainstTimeLayer::setTimeProgressUI(float percent) {
    if (progressTime != nullptr) {
        progressTime->setPercentage(percent);
        return;
    }
    if (engine::Sprite* frame = engine::Sprite::create("againsttime/empty.png")) {
        frame->setPosition(kClockPos);
        addChild(frame, 2);
    }
    engine::ProgressBar* bar = engine::ProgressBar::create(engine::Sprite::create("againsttime/red.png"));
    if (bar == nullptr) {
        engine::logError("AgainstTimeLayer: the clock picture is missing; the game runs without a clock");
        return;
    }
    setProgressTime(bar);
    bar->setType(engine::ProgressBar::Type::Bar);
    bar->setPosition(kClockPos);
    bar->setMidpoint({0.f, 0.5f});
    bar->setBarChangeRate({1.f, 0.f});
    bar->setPercentage(percent);
    addChild(bar, 2);
    schedule([this](float dt) { ReduceProgressTime(dt); }, kDrainKey);
}

void AgainstTimeLayer::ReduceProgressTime(float /*dt*/) {
    const float p = progressTime->getPercentage() - kDrainPerFrame;
    if (p <= 0.f) {
        gameOver();
        unscheduleAllCallbacks();
    }
    progressTime->setPercentage(p);
}

void AgainstTimeLayer::addProgressTime(float seconds) {
    if (progressTime != nullptr)
        progressTime->setPercentage(seconds * kPointsPerSecond + progressTime->getPercentage());
}

float AgainstTimeLayer::getClockPercent() const {
    return progressTime != nullptr ? progressTime->getPercentage() : 0.f;
}
