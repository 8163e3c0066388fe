#pragma once

#include "board/CustomSprite.h"

/// A time drop of the clock mode.
class SmallTimeSprite : public CustomSprite {
public:
    static SmallTimeSprite* createSprite(const char* file, int value);

    /// Refills the clock of the Against Time layer by three seconds, then removes the carrying piece. It does
    /// not fly.
    void flyOnTheCurve(engine::Layer* layer, const engine::Point& pos) override;

private:
    friend class CustomSprite;
    SmallTimeSprite() = default;
};
