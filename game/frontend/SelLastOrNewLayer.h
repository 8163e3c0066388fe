#pragma once

#include "frontend/BaseModelDlg.h"

#include <functional>

class SelPlayModelUI;

// Asks whether to continue the mode's saved game or to start a new one. Its two buttons are drawn in one
// picture; pressing the new-game button reports the abandoned game ("GameFailed" with its play time) at
// once, even when the finger then slides off. It has no close button: it goes with its scene.
class SelLastOrNewLayer : public BaseModelDlg {
public:
    // `layer` is the mode selection that starts the game; not owned.
    static SelLastOrNewLayer* create(SelPlayModelUI* layer, int mode);

    using BaseModelDlg::init;
    virtual bool init(SelPlayModelUI* layer, int mode);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    SelLastOrNewLayer() = default;

    // Fields in declaration order.
    SelPlayModelUI* selectLayer = nullptr;
    int playMode = 0;
    // The start chosen at the last press; the argument is ignored.
    std::function<void(bool)> startAction;
    bool newGame = false;
};
