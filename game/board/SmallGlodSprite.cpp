#include "board/SmallGlodSprite.h"

#include "board/JewelKinds.h"
#include "engine/Actions.hpp"

#include <cstdlib>

SmallGlodSprite* SmallGlodSprite::createSprite(const char* file, int value) {
    return createDrop<SmallGlodSprite>(file, value, kDropGold);
}

void SmallGlodSprite::flyOnTheCurve(engine::Layer* /*layer*/, const engine::Point& /*pos*/) {
    removeCarryingPiece();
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
