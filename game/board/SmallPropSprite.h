#pragma once

#include "board/CustomSprite.h"

/// A prop drop; its value is the prop kind (0 hammer, 1 bomb, 2 cross bomb, 3 reshuffle).
class SmallPropSprite : public CustomSprite {
public:
    static SmallPropSprite* createSprite(const char* file, int value);

    /// Removes the carrying piece; the flight to the prop bar and the credit come with the prop bar.
    void flyOnTheCurve(engine::Layer* layer, const engine::Point& pos) override;
    /// Every placement also shows the drop at scale 0.4.
    void setPosition(const engine::Point& position) override;
    using CustomSprite::setPosition;

private:
    friend class CustomSprite;
    SmallPropSprite() = default;
};
