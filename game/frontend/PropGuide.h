#pragma once

#include "engine/ColourLayer.hpp"
#include "engine/TouchEvent.hpp"

#include <string>

class PlayUI;
namespace engine {
class Event;
class Node;
class Object;
class Touch;
} // namespace engine

// The guide over the board while a prop is in use. The play layer has already taken the prop off the
// count and set its button pulsing; the guide dims the screen except for the button and the board, shows
// what the prop does and waits for one touch. The hammer, the bomb and the cross bomb go to the cell under
// that touch; the reshuffle asks OK or cancel. A touch that uses no prop gives it back. Either way the
// guide stops the pulse and closes. The play layer adds it at z-order 3 with tag 11; its parent must be
// that play layer.
class PropGuide : public engine::ColourLayer {
public:
    // Null for a kind outside 0 to 3.
    static PropGuide* create(int kind);

    ~PropGuide() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // ---- virtual operations, in slot order ----------------------------------------------------------------
    using engine::ColourLayer::init;
    virtual bool init(int kind);
    virtual int getPropKind() { return propKind; }
    virtual void setPropKind(int kind) { propKind = kind; }
    virtual std::string getFileSrc() { return fileSrc; }
    virtual void setFileSrc(std::string file) { fileSrc = std::move(file); }
    virtual bool getRearrangeBtnDn() { return rearrangeBtnDn; }
    virtual void setRearrangeBtnDn(bool done) { rearrangeBtnDn = done; }

    // Applies the prop at the touch point, or gives it back when the touch hits no cell, when the prop is
    // the reshuffle, or when the board refuses it.
    void touchJewelByProper(engine::Touch* touch);
    // Stops the chosen button's pulse and leaves it at scale 0.9.
    void propStopAllActions();
    // The reshuffle guide's OK (tag 1) and cancel (tag 2) buttons.
    void touchBtn(engine::Object* sender, engine::TouchEvent eventType);
    // Leaves the play layer, raising its prop-button shield when a touch closed the guide and lowering it
    // after OK or cancel. Hides the engine's removal on purpose.
    void removeFromParent();

private:
    PropGuide() = default;

    PlayUI* playLayer() const;
    // The prop is used or given back: from now on it is no longer the guide's to return.
    void settle();
    void giveBack();

    // Fields in declaration order.
    int propKind = 0;
    std::string fileSrc;
    bool rearrangeBtnDn = false;
    // The prop taken for this guide is still held: neither used nor given back.
    bool holding = true;
};
