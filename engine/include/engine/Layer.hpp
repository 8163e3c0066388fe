#pragma once

#include "engine/KeyCode.hpp"
#include "engine/Node.hpp"

namespace engine {

class Event;
class Touch;

/// A full-canvas node that game screens derive from. It offers overridable touch and key handlers; a
/// layer receives nothing until it registers listeners that route to them, for example:
///
///     auto* listener = EventListenerTouchOneByOne::create();
///     listener->setSwallowTouches(true);
///     listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
///     getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    /// Default: does not claim the touch.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onKeyPressed(KeyCode key, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);

protected:
    Layer() = default;
};

} // namespace engine
