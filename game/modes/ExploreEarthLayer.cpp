/*
 * Fits the play screen to the Explore Earth board: the constructor picks table, background and
 * board, and the overrides answer with fixed positions for this layout.
 */
#include "modes/ExploreEarthLayer.h"

#include "engine/Sprite.hpp"
#include "modes/ExploreEarth.h"
#include "persistence/FilePath.h"
#include "persistence/SoundManager.h"

ExploreEarthLayer::ExploreEarthLayer() {
    // FigureManager::resendBestScores reads mode 2 from this same table name, so the two must stay
    // equal.
    maxScoreTable = "explore_table";
    bkFileSrc = "exploreearth/bk.jpg";
    setJewelMatrixOper(new ExploreEarth());
}

void ExploreEarthLayer::onEnter() {
    PlayUI::onEnter();
    SoundManager::getInstance()->playBackgroundMusic(4);
}

void ExploreEarthLayer::getClippingInfo(engine::Point& origin, engine::Size& size) {
    origin = {10.f, 112.f};
    size = {704.f, 832.f};
}

void ExploreEarthLayer::getDragonPosInfo(engine::Point& pos) {
    pos = {105.f, 1185.f};
    if (dragonSprite != nullptr) {
        // The fixed point is a corner, moved by half the sprite's size; without a sprite the
        // corner itself is returned.
        pos += dragonSprite->getContentSize().centre();
    }
}

void ExploreEarthLayer::getScorePosInfo(engine::Point& captionPos, engine::Point& valuePos) {
    // Language 0 shifts caption and value 60 to the right; every other code shares the second set.
    const bool english = FilePath::getLanguageType() == 0;
    captionPos = {english ? 183.f : 123.f, 1144.f};
    valuePos = {english ? 193.f : 133.f, 1144.f};
}

void ExploreEarthLayer::getMaxScorePosInfo(engine::Point& captionPos, engine::Point& valuePos) {
    const bool english = FilePath::getLanguageType() == 0;
    captionPos = {english ? 183.f : 123.f, 1102.f};
    valuePos = {english ? 193.f : 133.f, 1102.f};
}

void ExploreEarthLayer::getGoldPosInfo(engine::Point& pos) {
    pos = {569.f, 1111.f};
}

void ExploreEarthLayer::getPausePosInfo(engine::Point& pos) {
    pos = {70.f, 1230.f};
}

void ExploreEarthLayer::getPropLayeroutPos(engine::Point& pos) {
    pos = engine::Point(16.f, 940.f) + engine::Size(693.f, 141.f).centre();
}
