#pragma once

#include "board/CustomSprite.h"

/// A time drop of the clock mode.
class SmallTimeSprite : public CustomSprite {
public:
    static SmallTimeSprite* createSprite(const char* file, int value);

    /// Removes the carrying piece; the clock refill comes with the clock.
    void flyOnTheCurve(engine::Layer* layer, const engine::Point& pos) override;

private:
    friend class CustomSprite;
    SmallTimeSprite() = default;
};
