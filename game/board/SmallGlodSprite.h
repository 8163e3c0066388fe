#pragma once

#include "board/CustomSprite.h"

/// A gold drop, small (worth 1 to 5) or large (6 to 10).
class SmallGlodSprite : public CustomSprite {
public:
    static SmallGlodSprite* createSprite(const char* file, int value);

    /// Removes the carrying piece; the flight to the gold counter and the credit come with the gold bar.
    void flyOnTheCurve(engine::Layer* layer, const engine::Point& pos) override;
    /// Seven twinkling stars, each with its own random period.
    void initAnimation_V2() override;

private:
    friend class CustomSprite;
    SmallGlodSprite() = default;
};
