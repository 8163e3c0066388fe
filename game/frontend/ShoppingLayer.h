#pragma once

#include "engine/TouchEvent.hpp"
#include "frontend/BaseModelDlg.h"

class MyLabel;
namespace engine {
class Object;
}

// The shop: the player's gold and prop counts, one buy button per prop with its price, the offer wall where
// the ad network has one, and a back button. Buying changes only the process-wide counters; closing the
// shop over a play scene shows the new counts there.
class ShoppingLayer : public BaseModelDlg {
public:
    static constexpr int kAdsWallTag = 4;
    static constexpr int kBackTag = 5; // tags 0 to 3 buy that prop kind

    static ShoppingLayer* create();

    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;

    void touchBtn(engine::Object* sender, engine::TouchEvent eventType);
    // One prop of `kind` for its price; with too little gold a toast says so and nothing changes.
    void buyProp(int kind);

private:
    ShoppingLayer() = default;

    // Fields in declaration order.
    MyLabel* propNumLabels[4] = {};
    MyLabel* goldLabel = nullptr;
};
