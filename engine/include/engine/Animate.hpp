#pragma once

#include "engine/ActionInterval.hpp"
#include "engine/Animation.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

class Sprite;

/// Plays an `Animation` on a sprite: frame i of n is shown from i × delay on; the last frame stays when
/// it ends (unless the animation restores the original picture). Runs only on `Sprite` targets
/// (others are logged and left alone). The reverse plays the frames backwards.
class Animate : public ActionInterval {
public:
    /// Null when `animation` is null or has no frame.
    static Animate* create(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    Animate* clone() const override;
    Animate* reverse() const override;
    Animation* getAnimation() const { return m_animation.get(); }
    /// Index of the frame shown last, or −1 before the first.
    int getCurrentFrameIndex() const { return m_currentFrame; }

private:
    Animate() = default;

    RefPtr<Animation> m_animation;
    RefPtr<SpriteFrame> m_originalFrame;
    Sprite* m_sprite = nullptr; // the target as a sprite, found as it starts; null when it is none
    int m_currentFrame = -1;
};

} // namespace engine
