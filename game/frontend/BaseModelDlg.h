#pragma once

#include "engine/ColourLayer.hpp"
#include "engine/Geometry.hpp"

#include <functional>
#include <vector>

namespace engine {
class Event;
class Sprite;
class Touch;
} // namespace engine

// The base of the game's modal dialogs: a full-screen layer dimmed with half-transparent black that claims
// and swallows every touch, so nothing underneath reacts while it is open. Big buttons may be drawn as parts
// of one picture (`stateSprite`) and recognised by hit rectangles (`btnRects`, screen coordinates): a press
// shows the pressed picture and remembers what to do, lifting the finger does it, sliding off cancels.
// A dialog never removes itself inside a touch handler: it asks to close and goes at the next frame.
class BaseModelDlg : public engine::ColourLayer {
public:
    ~BaseModelDlg() override;
    void update(float dt) override;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // ---- virtual operations, in slot order ----------------------------------------------------------------
    virtual int getCaterogyID() { return caterogyID; }
    virtual void setCaterogyID(int id) { caterogyID = id; }
    virtual int getHurdleID() { return hurdleID; }
    virtual void setHurdleID(int id) { hurdleID = id; }

    void doNothing() {}
    // Leaves the play scene for the start scene.
    void backHome();
    // A new game of the dialog's mode in a new play scene.
    void replay();

    // State read by tests.
    bool isCloseRequested() const { return closeRequested; }
    int getPressedIndex() const { return pressedIndex; }
    engine::Sprite* getStateSprite() const { return stateSprite; }

protected:
    BaseModelDlg() = default;
    // The index of the first drawn button whose rectangle holds `p`, or -1.
    int hitButton(const engine::Point& p) const;
    // A press: the first drawn button whose rectangle holds `p` becomes the pressed one, the state sprite
    // shows its picture from `pressedPictures` and lifting the finger will run its action from `actions`
    // (both by button index). The index, or -1 when no button holds `p`.
    int pressButton(const engine::Point& p, const char* const* pressedPictures,
                    const std::function<void()>* actions);
    // Sliding off: when a drawn button is pressed and `p` has left its rectangle, the state sprite shows
    // `normalPicture` again, nothing is to be done at touch end and no button is pressed.
    void cancelPressIfLeft(const engine::Point& p, const char* normalPicture);

    // Fields in declaration order.
    engine::Sprite* stateSprite = nullptr;
    std::vector<engine::Rect> btnRects;
    bool closeRequested = false;
    std::function<void()> pendingAction;
    int pressedIndex = -1;
    int caterogyID = 0;
    int hurdleID = 1;
};
