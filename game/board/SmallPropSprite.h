#pragma once

#include "board/CustomSprite.h"

/// A prop drop; its value is the prop kind (0 hammer, 1 bomb, 2 cross bomb, 3 reshuffle).
class SmallPropSprite : public CustomSprite {
public:
    static SmallPropSprite* createSprite(const char* file, int value);

    /// A new prop drop flies from where the carrying piece stood to `pos` (the prop button of its kind,
    /// play-layer coordinates) and is credited there; the drop on the piece is hidden and the piece leaves
    /// the board at once.
    void flyOnTheCurve(engine::Layer* layer, const engine::Point& pos) override;
    /// Every placement also shows the drop at scale 0.4.
    void setPosition(const engine::Point& position) override;
    using CustomSprite::setPosition;

    /// Arrival of the flying drop: the button bumps, then the prop is credited (creditAfter).
    void moveToThePropBtn();

private:
    friend class CustomSprite;
    SmallPropSprite() = default;
};
