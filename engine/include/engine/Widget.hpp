#pragma once

#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/Node.hpp"
#include "engine/RefPtr.hpp"
#include "engine/TouchEvent.hpp"

#include <functional>

namespace engine {

class ScrollView;

/// Base of the UI widgets: a node with touch logic. When touch is enabled the widget registers a
/// swallowing one-by-one listener with scene-graph priority; a touch that begins inside the widget (its
/// content box, while it and all its ancestors are visible, it is enabled, and inside any clipping
/// ancestor layout) is claimed and reported as Began; moves as Moved; the end as Ended when it is over
/// the widget, else Cancelled. Handlers receive the widget as sender.
///
/// Inside a scroll view a widget passes its touch on as well, and the scroll view takes the touch over
/// (the widget sees Cancelled) once it is dragged far enough to scroll.
class Widget : public Node {
public:
    using TouchHandler = std::function<void(Object* sender, TouchEvent event)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    /// A disabled widget ignores touches (and a button shows its disabled picture).
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    /// Swallowing is on by default.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return m_swallow; }
    /// Whether touches are also handed to an enclosing scroll view (default on).
    void setPropagateTouchEvents(bool propagate) { m_propagate = propagate; }
    bool isPropagateTouchEvents() const { return m_propagate; }

    void addTouchEventListener(const TouchHandler& handler) { m_handler = handler; }
    /// True while a claimed touch is over the widget.
    bool isHighlighted() const { return m_highlighted; }

    /// True when `worldPoint` lies in the content box and the clipping ancestors allow it.
    virtual bool hitTest(const Point& worldPoint) const;
    /// True when this widget and all its ancestors are visible.
    bool isVisibleOnScreen() const;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    /// Called by an enclosing scroll view that took the touch over.
    void cancelTouch();

protected:
    Widget() = default;
    /// Visual feedback of the pressed state (buttons swap pictures).
    virtual void onHighlightChanged(bool /*highlighted*/) {}
    void emit(TouchEvent event);
    ScrollView* findScrollViewAncestor() const;

private:
    void setHighlighted(bool highlighted);

    RefPtr<EventListenerTouchOneByOne> m_listener;
    TouchHandler m_handler;
    bool m_touchEnabled = false;
    bool m_enabled = true;
    bool m_swallow = true;
    bool m_propagate = true;
    bool m_highlighted = false;
    bool m_tracking = false; // a claimed touch is in progress
};

} // namespace engine
