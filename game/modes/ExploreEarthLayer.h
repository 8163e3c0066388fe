#pragma once

#include "play/PlayUI.h"

// The play layer of Explore Earth, mode 2: a taller board window and its own background, so every item of
// the screen sits elsewhere.
class ExploreEarthLayer : public PlayUI {
public:
    ExploreEarthLayer();
    void onEnter() override;

    void getClippingInfo(engine::Point& origin, engine::Size& size) override;
    void getDragonPosInfo(engine::Point& pos) override;
    void getScorePosInfo(engine::Point& captionPos, engine::Point& valuePos) override;
    void getMaxScorePosInfo(engine::Point& captionPos, engine::Point& valuePos) override;
    void getGoldPosInfo(engine::Point& pos) override;
    void getPausePosInfo(engine::Point& pos) override;
    void getPropLayeroutPos(engine::Point& pos) override;
};
