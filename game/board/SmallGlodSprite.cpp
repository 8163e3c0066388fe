#include "board/SmallGlodSprite.h"

#include "board/BoardHost.h"
#include "board/JewelKinds.h"
#include "engine/Actions.hpp"
#include "engine/Label.hpp"
#include "persistence/SoundManager.h"

#include <cstdlib>

namespace {

constexpr const char* kFlyingGoldFile = "playui/goldstar/13.png";
// Where the flying gold ends: over the gold counter.
constexpr engine::Point kGoldCounter{539.f, 1069.f};
constexpr float kFlightSeconds = 1.5f;
constexpr float kFlightDegrees = 170.f;
// The counter bumps up and back, 0.3 s each way; the gold is credited when the bump ends.
constexpr float kBumpSeconds = 0.3f;

} // namespace

SmallGlodSprite* SmallGlodSprite::createSprite(const char* file, int value) {
    return createDrop<SmallGlodSprite>(file, value, kDropGold);
}

void SmallGlodSprite::flyOnTheCurve(engine::Layer* layer, const engine::Point& pos) {
    SmallGlodSprite* flying = layer != nullptr ? createSprite(kFlyingGoldFile, getValue()) : nullptr;
    if (flying != nullptr) {
        flying->setPosition(pos);
        flying->m_inFlight = true;
        layer->addChild(flying, 100);
        flying->runAction(engine::Sequence::create(
            {engine::Spawn::create({engine::MoveTo::create(kFlightSeconds, kGoldCounter),
                                    engine::RotateBy::create(kFlightSeconds, kFlightDegrees)}),
             engine::CallFunc::create([flying] { flying->moveToTheGoldPosition(); })}));
    } else if (BoardHost* host = carryingPieceHost()) {
        // Nothing to show in flight; the gold is the player's all the same.
        host->creditDrop(kDropGold, getValue());
    }
    removeCarryingPiece();
}

void SmallGlodSprite::moveToTheGoldPosition() {
    SoundManager::getInstance()->playEffect("sound/flytogold.mp3");
    setVisible(false);
    if (auto* host = flightHost()) {
        if (engine::Node* icon = host->getGlodSprite()) {
            icon->runAction(engine::Sequence::create(
                {engine::ScaleTo::create(kBumpSeconds, 1.1f), engine::ScaleTo::create(kBumpSeconds, 1.0f)}));
        }
        if (engine::Node* label = host->getGlodLabel()) {
            label->runAction(engine::Sequence::create(
                {engine::ScaleTo::create(kBumpSeconds, 1.1f), engine::ScaleTo::create(kBumpSeconds, 0.9f)}));
        }
    }
    creditAfter(2.f * kBumpSeconds);
}

void SmallGlodSprite::initAnimation_V2() {
    static constexpr engine::Point kStars[7] = {{23.f, 71.f}, {17.f, 58.f}, {13.f, 39.f}, {15.f, 25.f},
                                                {67.f, 61.f}, {70.f, 45.f}, {68.f, 28.f}};
    for (const engine::Point& at : kStars) {
        // Drawn whether or not the picture loads, so that the random sequence never depends on the assets.
        const float seconds = static_cast<float>(lrand48() % 600) / 1000.f + 0.4f;
        engine::Sprite* star = engine::Sprite::create("playui/goldstar/stararrand.png");
        if (star == nullptr)
            continue;
        star->setPosition(at);
        addChild(star);
        star->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(seconds, 1.f), engine::ScaleTo::create(seconds, 0.f)})));
    }
}
