#pragma once

#include "engine/Animate.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Sprite.hpp"

#include <string>

// A sprite that can keep a ready-made frame animation for whoever runs it, and can pulse.
class MySprite : public engine::Sprite {
public:
    // Null when the image cannot be loaded.
    static MySprite* create(const std::string& file);

    // Builds the animation of the frames `format` filled with 1 .. count, `delay` seconds each, and keeps it.
    void setAnimate(int count, float delay, const std::string& format);
    // The kept animation, or null before setAnimate (or when none of its frames loaded).
    engine::Animate* getAnimate() const { return animate.get(); }
    // Repeats forever: scale to 0.9 over 0.5 s, then to 1.0 over 0.5 s.
    void runScaleBigToSmall();

protected:
    MySprite() = default;

private:
    engine::RefPtr<engine::Animate> animate;
};
