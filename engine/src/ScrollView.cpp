#include "engine/ScrollView.hpp"

#include "engine/Touch.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

ScrollView* ScrollView::create() {
    auto* view = new (std::nothrow) ScrollView();
    return autoreleaseIfOk(view, view != nullptr && view->init());
}

bool ScrollView::init() {
    if (!Layout::init())
        return false;
    m_inner = Layout::create();
    if (m_inner == nullptr)
        return false;
    Layout::addChild(m_inner, 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    setSwallowTouches(true);
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    if (m_inner != nullptr)
        setInnerContainerSize(m_inner->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = getContentSize();
    m_inner->setContentSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    jumpToTop();
}

const Size& ScrollView::getInnerContainerSize() const {
    return m_inner->getContentSize();
}

void ScrollView::jumpToTop() {
    m_inner->setPosition(Point(0.f, getContentSize().height - m_inner->getContentSize().height));
}

void ScrollView::jumpToBottom() {
    m_inner->setPosition(Point::ZERO);
}

void ScrollView::scrollBy(float dy) {
    m_inner->setPositionY(m_inner->getPositionY() + dy);
    clampInner();
}

void ScrollView::clampInner() {
    // The inner container always covers the view: its bottom at or below 0, its top at or above the view's.
    const float lowest = getContentSize().height - m_inner->getContentSize().height;
    m_inner->setPositionY(std::clamp(m_inner->getPositionY(), lowest, 0.f));
}

void ScrollView::addChild(Node* child) {
    m_inner->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    m_inner->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    m_inner->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    m_inner->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child != nullptr && child->getParent() == m_inner)
        m_inner->removeChild(child, cleanup);
    else
        Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    m_inner->removeAllChildrenWithCleanup(cleanup);
}

Node* ScrollView::getItemByName(const std::string& name) const {
    return m_inner->getChildByName(name);
}

void ScrollView::interceptTouch(TouchEvent event, Widget* sender, Touch* touch) {
    switch (event) {
    case TouchEvent::Began:
        m_touchStart = touch->getLocation();
        m_dragging = false;
        m_touchedChild.reset(sender != this ? sender : nullptr);
        break;
    case TouchEvent::Moved:
        if (!m_dragging && std::fabs(touch->getLocation().y - m_touchStart.y) > SCROLL_THRESHOLD) {
            m_dragging = true;
            // The drag is a scroll now: the widget it began on must not act on its end.
            if (m_touchedChild)
                m_touchedChild->cancelTouch();
        }
        if (m_dragging)
            scrollBy(touch->getDelta().y);
        break;
    case TouchEvent::Ended:
    case TouchEvent::Cancelled:
        m_dragging = false;
        m_touchedChild.reset();
        break;
    }
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Layout::onTouchBegan(touch, event))
        return false;
    interceptTouch(TouchEvent::Began, this, touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    interceptTouch(TouchEvent::Moved, this, touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    interceptTouch(TouchEvent::Ended, this, touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    interceptTouch(TouchEvent::Cancelled, this, touch);
}

} // namespace engine
