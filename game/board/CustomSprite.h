#pragma once

#include "engine/Layer.hpp"
#include "engine/Sprite.hpp"

#include <string>

class BoardHost;

/// A drop: a reward sprite attached to a new piece (gold, a prop, time). When its piece leaves the board
/// the piece calls `flyOnTheCurve` on each drop it carries; the drop credits the play layer and removes
/// the piece.
class CustomSprite : public engine::Sprite {
public:
    // ---- virtual operations, in slot order ----------------------------------------------------------
    /// Stores the value, the image and the type (1 gold, 2 prop, 3 time).
    virtual void myInit(const char* file, int value, int type);
    /// Called once by the carrying piece as it leaves, with the play layer and a target in play-layer
    /// coordinates. Here: nothing.
    virtual void flyOnTheCurve(engine::Layer* layer, const engine::Point& pos);
    /// Appearance animations; here: nothing.
    virtual void initAnimation() {}
    virtual void initAnimation_V2() {}
    virtual int getValue() { return m_value; }
    virtual void setValue(int value) { m_value = value; }
    virtual std::string getFileSrc() { return m_fileSrc; }
    virtual void setFileSrc(std::string file) { m_fileSrc = std::move(file); }
    virtual engine::Point getParentPos() { return m_parentPos; }
    virtual void setParentPos(engine::Point pos) { m_parentPos = pos; }
    virtual int getType() { return m_type; }
    virtual void setType(int type) { m_type = type; }

    /// A flying drop that leaves the stage before its arrival (the scene is left while it flies, or while a
    /// dialog has frozen it) credits what it brings there and then: the player saw it taken.
    void onExit() override;

protected:
    CustomSprite() = default;

    /// Builds a drop of class `T` from `file` and hands it to the autorelease pool; null when the image
    /// cannot be loaded.
    template <class T> static T* createDrop(const char* file, int value, int type);
    /// Removes the piece that carries this drop (and so the drop) from the board layer, with clean-up.
    void removeCarryingPiece();
    /// The host of the board whose piece carries this drop, where the drop credits what it brings; null
    /// for a drop on no piece.
    BoardHost* carryingPieceHost();
    /// The host whose layer a flying drop was added to; null for a drop on anything else.
    BoardHost* flightHost();
    /// The end of a flight: after `seconds` (the counter's bump), what the drop brings is credited to its
    /// flight host and the flying drop removes itself. The wait runs on the drop's own clock, so that
    /// nothing done to the counter or the button meanwhile can lose the credit.
    void creditAfter(float seconds);
    /// Credits a flying drop's value to its flight host, once.
    void creditFlight();

    int m_value = 0;
    std::string m_fileSrc;
    engine::Point m_parentPos;
    int m_type = 0;
    /// A flying copy whose credit is still to come (set when its flight starts).
    bool m_inFlight = false;
};

template <class T> T* CustomSprite::createDrop(const char* file, int value, int type) {
    T* drop = new T();
    if (!drop->initWithFile(file)) {
        delete drop;
        return nullptr;
    }
    drop->myInit(file, value, type);
    drop->autorelease();
    return drop;
}
