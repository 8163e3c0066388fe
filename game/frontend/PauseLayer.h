#pragma once

#include "engine/TouchEvent.hpp"
#include "frontend/BaseModelDlg.h"

class PlayUI;
namespace engine {
class Object;
}

// The pause dialog of the play scene. Opening it saves the game and freezes the play layer; its drawn
// buttons leave for home, replay the mode or continue, and four small buttons open the sound settings, the
// shop, the help and the rank list above it. The opener adds it to the play scene at z-order 2, tag 50.
class PauseLayer : public BaseModelDlg {
public:
    // Null when the dialog cannot be built; the play layer is then neither saved nor frozen.
    static PauseLayer* create(PlayUI* layer, int caterogyID, int hurdleID);

    using BaseModelDlg::init;
    bool init(PlayUI* layer, int caterogyID, int hurdleID);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // ---- virtual operations, after the base's -------------------------------------------------------------
    virtual PlayUI* getLayer() { return layer; }
    virtual void setLayer(PlayUI* playLayer) { layer = playLayer; }

    // Closes the dialog (at the next frame) and thaws the play layer.
    void contineu();
    // Handler of the four small buttons; the button's tag says which dialog it opens.
    void touchBtn(engine::Object* sender, engine::TouchEvent eventType);

private:
    PauseLayer() = default;

    PlayUI* layer = nullptr; // not owned: the play layer lives in the same scene
};
