#pragma once

#include "board/CustomSprite.h"

/// A gold drop, small (worth 1 to 5) or large (6 to 10).
class SmallGlodSprite : public CustomSprite {
public:
    static SmallGlodSprite* createSprite(const char* file, int value);

    /// A new gold drop flies from `pos` (the carrying piece, play-layer coordinates) to the gold counter,
    /// turning as it goes, and is credited there; the carrying piece leaves the board at once.
    void flyOnTheCurve(engine::Layer* layer, const engine::Point& pos) override;
    /// Seven twinkling stars, each with its own random period.
    void initAnimation_V2() override;

    /// Arrival of the flying drop: the sound, the counter's bump, then the credit (creditAfter).
    void moveToTheGoldPosition();

private:
    friend class CustomSprite;
    SmallGlodSprite() = default;
};
