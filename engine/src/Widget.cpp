/*
 * Turns touches from the event dispatcher into highlight changes and events for one handler. While
 * touch is enabled the widget keeps a listener whose callbacks lead to the onTouch methods; an
 * accepted touch sets m_tracking, and its end or cancellation clears it before the handler hears
 * of it. With m_propagate set, the nearest ScrollView ancestor is told of the touch as well, even
 * after cancelTouch() has ended the widget's own part in it.
 */
#include "engine/Widget.hpp"

#include "engine/EventDispatcher.hpp"
#include "engine/Layout.hpp"
#include "engine/ScrollView.hpp"
#include "engine/Touch.hpp"

namespace engine {

namespace {
bool boxContains(const Node* node, const Point& worldPoint) {
    // In the node's own space its box starts at zero, wherever the node stands and whatever its
    // anchor.
    const Point local = node->convertToNodeSpace(worldPoint);
    return Rect(Point::ZERO, node->getContentSize()).containsPoint(local);
}
} // namespace

Widget* Widget::create() {
    auto* widget = new (std::nothrow) Widget();
    return autoreleaseIfOk(widget, widget != nullptr && widget->init());
}

bool Widget::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

Widget::~Widget() {
    // The listener's callbacks capture a bare `this`, so it must not outlast the widget in the
    // dispatcher.
    if (m_listener)
        getEventDispatcher()->removeEventListener(m_listener.get());
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == m_touchEnabled)
        return;
    m_touchEnabled = enabled;
    if (!enabled) {
        if (m_listener)
            getEventDispatcher()->removeEventListener(m_listener.get());
        m_listener.reset();
        // Disabling in the middle of a touch ends it silently: the highlight goes, but the handler
        // gets no Cancelled.
        m_tracking = false;
        setHighlighted(false);
        return;
    }
    m_listener.reset(EventListenerTouchOneByOne::create());
    // m_swallow is remembered while there is no listener, so a choice made before enabling takes
    // effect here.
    m_listener->setSwallowTouches(m_swallow);
    m_listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    m_listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    m_listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    m_listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
}

void Widget::setSwallowTouches(bool swallow) {
    m_swallow = swallow;
    if (m_listener)
        m_listener->setSwallowTouches(swallow);
}

bool Widget::isVisibleOnScreen() const {
    // A hidden ancestor hides the widget too. Only the visibility flags count, not whether the
    // position lies within the screen.
    for (const Node* node = this; node != nullptr; node = node->getParent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}

bool Widget::hitTest(const Point& worldPoint) const {
    if (!boxContains(this, worldPoint))
        return false;
    // A clipping layout cuts off what lies outside its box, so the part of a button scrolled out
    // of such a list takes no touch.
    for (const Node* node = getParent(); node != nullptr; node = node->getParent()) {
        const auto* layout = dynamic_cast<const Layout*>(node);
        if (layout != nullptr && layout->isClippingEnabled() && !boxContains(layout, worldPoint))
            return false;
    }
    return true;
}

ScrollView* Widget::findScrollViewAncestor() const {
    for (Node* node = getParent(); node != nullptr; node = node->getParent()) {
        if (auto* scrollView = dynamic_cast<ScrollView*>(node))
            return scrollView;
    }
    return nullptr;
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    onHighlightChanged(highlighted);
}

void Widget::emit(TouchEvent event) {
    if (!m_handler)
        return;
    RefPtr<Widget> keep(this); // the handler may remove this widget or change the scene
    // Called through a copy, so a handler that replaces m_handler does not destroy the function
    // being run.
    TouchHandler handler = m_handler;
    handler(this, event);
}

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/) {
    // m_enabled is read only here; a touch already accepted runs to its end even if the widget is
    // disabled meanwhile.
    if (!m_enabled || !isVisibleOnScreen() || !hitTest(touch->getLocation()))
        return false;
    RefPtr<Widget> keep(this);
    m_tracking = true;
    setHighlighted(true);
    emit(TouchEvent::Began);
    if (m_propagate) {
        if (ScrollView* scrollView = findScrollViewAncestor())
            scrollView->interceptTouch(TouchEvent::Began, this, touch);
    }
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/) {
    RefPtr<Widget> keep(this);
    if (m_tracking) {
        setHighlighted(hitTest(touch->getLocation()));
        emit(TouchEvent::Moved);
    }
    if (m_propagate) {
        if (ScrollView* scrollView = findScrollViewAncestor())
            scrollView->interceptTouch(TouchEvent::Moved, this, touch);
    }
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/) {
    RefPtr<Widget> keep(this);
    // The scroll view comes before the widget here, so if it calls cancelTouch() the test below
    // stops an Ended from following the Cancelled.
    if (m_propagate) {
        if (ScrollView* scrollView = findScrollViewAncestor())
            scrollView->interceptTouch(TouchEvent::Ended, this, touch);
    }
    if (!m_tracking)
        return;
    // Cleared before the handler runs, so a cancelTouch() from inside it does not send a second
    // closing event.
    m_tracking = false;
    const bool inside = hitTest(touch->getLocation());
    setHighlighted(false);
    emit(inside ? TouchEvent::Ended : TouchEvent::Cancelled);
}

void Widget::onTouchCancelled(Touch* touch, Event* /*event*/) {
    RefPtr<Widget> keep(this);
    if (m_propagate) {
        if (ScrollView* scrollView = findScrollViewAncestor())
            scrollView->interceptTouch(TouchEvent::Cancelled, this, touch);
    }
    cancelTouch();
}

void Widget::cancelTouch() {
    if (!m_tracking)
        return;
    m_tracking = false;
    setHighlighted(false);
    emit(TouchEvent::Cancelled);
}

} // namespace engine
