/*
 * Plays an animation's frames on a sprite over the animation's whole duration, loops included.
 * Starting looks the sprite up and, if the animation asks for it, keeps the frame shown before;
 * updates turn progress into a frame index, and stopping puts the kept frame back. A target that
 * is not a sprite gets a logged error, and the action then runs its time without showing anything.
 */
#include "engine/Animate.hpp"

#include "engine/Logger.hpp"
#include "engine/Sprite.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (animation == nullptr || animation->getFrames().empty()) {
        logError("Animate::create: no animation or no frame");
        return nullptr;
    }
    auto* animate = new (std::nothrow) Animate();
    if (animate != nullptr)
        animate->m_animation.reset(animation);
    return autoreleaseIfOk(animate,
                           animate != nullptr && animate->initWithDuration(animation->getDuration()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first update after each start sets a frame.
    m_currentFrame = -1;
    m_originalFrame.reset();
    // Found once here: the frames' updates come every frame of the animation.
    m_sprite = dynamic_cast<Sprite*>(target);
    if (m_sprite == nullptr) {
        logError("Animate: the target is not a sprite; nothing is shown");
        return;
    }
    if (m_animation->getRestoreOriginalFrame())
        m_originalFrame.reset(m_sprite->getSpriteFrame());
}

void Animate::stop() {
    if (m_originalFrame && m_target != nullptr && m_sprite != nullptr)
        m_sprite->setSpriteFrame(m_originalFrame.get());
    m_originalFrame.reset();
    m_sprite = nullptr;
    ActionInterval::stop();
}

void Animate::update(float progress) {
    Sprite* sprite = m_target != nullptr ? m_sprite : nullptr;
    if (sprite == nullptr)
        return;
    const auto& frames = m_animation->getFrames();
    const int count = static_cast<int>(frames.size());
    const int total = count * static_cast<int>(std::max(1u, m_animation->getLoops()));
    // A small slack so that frame i appears in the frame where i × delay is reached, despite rounding.
    int index = static_cast<int>(std::floor(progress * static_cast<float>(total) + 1e-4f));
    // Progress 1 lands one past the end: 4 frames in 2 loops give index 8, clamped to 7, which
    // shows frame 7 % 4 = 3.
    index = std::clamp(index, 0, total - 1);
    if (index == m_currentFrame)
        return;
    m_currentFrame = index;
    sprite->setSpriteFrame(frames[static_cast<std::size_t>(index % count)].get());
}

Animate* Animate::clone() const {
    return create(m_animation.get());
}

Animate* Animate::reverse() const {
    // If reversed() yields null, create() logs it and returns null too.
    return create(m_animation->reversed());
}

} // namespace engine
