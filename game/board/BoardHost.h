#pragma once

#include "engine/Geometry.hpp"

#include <string>

namespace engine {
class Label;
class Layer;
class Layout;
class Sprite;
} // namespace engine

/// What the board asks of the layer that owns it: the short list of play-layer operations the rules call.
/// The play layer implements it; the board holds a `BoardHost*` (its `getLayer()`) and knows nothing else
/// of the play scene, the front end or the modes' layers.
///
/// The board calls these from inside its own steps: a swap's slide ending, a group being cleared, the
/// last piece of a refill landing. Inside a call the host may add and remove its own nodes, run actions
/// and schedule work, but must not touch the board: no swap, prop or refill started, no cell read or
/// written, and above all the board not deleted (it is still on the stack). `gameOver` and the clock's
/// `setTimeProgressUI` may open dialogs or freeze the layer; the board has already finished its step by
/// then.
///
/// Not owned by the board; the play layer outlives the board it owns.
class BoardHost {
public:
    /// The host as a scene node: the board runs its timed steps (the refill's delay) on it, and the prop
    /// animations play in it above the board.
    virtual engine::Layer* getHostLayer() = 0;
    /// The board layer, parent of every piece, stone, drop and effect the board makes.
    virtual engine::Layout* getBkLayerout() = 0;
    /// The prop bar: a prop drop flies to the button whose tag is its prop kind. Null before it is built.
    virtual engine::Layout* getLayoutProp() = 0;
    /// The direction of the player's last drag: true horizontal. A line of four makes a row piece after a
    /// horizontal drag, a column piece otherwise; the refill sets it false so cascades make column pieces.
    virtual bool getHorizion() = 0;
    virtual void setHorizion(bool horizontal) = 0;
    /// Scores one cleared group of `count` pieces at cascade depth `groupElimit`, plus `bonus`, floating
    /// the points at `pos` (play-layer coordinates) in the digits of colour `kind`.
    virtual void setScore(int groupElimit, int count, int bonus, int kind, const engine::Point& pos) = 0;
    /// Fans a colour piece's lines from `pos` (board-layer coordinates) to the board's `getEndPosVec()`;
    /// when the last line has gone the host calls the board's `deleteNormls()`.
    virtual void drawLineEffects(const engine::Point& pos) = 0;
    /// No legal swap is left (or a mode's own end came): the game is over.
    virtual void gameOver() = 0;
    /// The clock of a timed mode: builds it at `percent` (0 to 100) and starts it. A host without a clock
    /// ignores it.
    virtual void setTimeProgressUI(float percent) = 0;
    /// The gold counter's icon and number, which bump when gold arrives. Null before they are built.
    virtual engine::Sprite* getGlodSprite() = 0;
    virtual engine::Label* getGlodLabel() = 0;
    /// A drop reached its counter: type 1 credits `value` gold, 2 one prop of kind `value`, 3 `value`
    /// seconds on the clock (a host without a clock credits no time).
    virtual void creditDrop(int type, int value) = 0;
    /// An analytics event the rules report (a prop used on the board).
    virtual void reportEvent(const std::string& event, const std::string& label) = 0;

protected:
    /// Never deleted through this interface: the scene graph owns the layer.
    ~BoardHost() = default;
};
