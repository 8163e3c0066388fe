#pragma once

#include "engine/TouchEvent.hpp"
#include "frontend/BaseModelDlg.h"

namespace engine {
class Object;
}

// Switches the background music and the sound effects on and off. The switches act at the touch that
// lands on them, without a click; the back button stores both and closes the dialog.
class SoundSetUI : public BaseModelDlg {
public:
    static SoundSetUI* create();

    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // ---- virtual operations, after the base's -------------------------------------------------------------
    virtual engine::Sprite* getMusicOnOffSprt() { return musicOnOffSprt; }
    virtual void setMusicOnOffSprt(engine::Sprite* sprite) { musicOnOffSprt = sprite; }
    virtual engine::Sprite* getEffectOnOffSprt() { return effectOnOffSprt; }
    virtual void setEffectOnOffSprt(engine::Sprite* sprite) { effectOnOffSprt = sprite; }

    // The back button.
    void touchBtn(engine::Object* sender, engine::TouchEvent eventType);

private:
    SoundSetUI() = default;

    // Fields in declaration order.
    engine::Sprite* musicOnOffSprt = nullptr;
    engine::Sprite* effectOnOffSprt = nullptr;
};
