/*
 * Loads a sprite from an image, keeps a numbered-frame animation for other code to start, and runs
 * an endless pulse.
 */
#include "board/MySprite.h"

#include "engine/Actions.hpp"

#include <new>

MySprite* MySprite::create(const std::string& file) {
    auto* sprite = new (std::nothrow) MySprite();
    if (sprite != nullptr && sprite->initWithFile(file)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

void MySprite::setAnimate(int count, float delay, const std::string& format) {
    engine::Animation* animation = engine::Animation::createWithPattern(format, 1, count, delay);
    // A new animation replaces the kept one; if none could be built, the old one is dropped too.
    animate.reset(animation != nullptr ? engine::Animate::create(animation) : nullptr);
}

void MySprite::runScaleBigToSmall() {
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(0.5f, 0.9f), engine::ScaleTo::create(0.5f, 1.0f)})));
}
