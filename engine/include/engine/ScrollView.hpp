#pragma once

#include "engine/Layout.hpp"

namespace engine {

/// A clipping layout whose children live in an inner container that the user drags vertically. The
/// inner container is at least as large as the view; its top starts aligned with the view's top, and
/// dragging keeps it covering the view. `addChild` and friends act on the inner container.
class ScrollView : public Layout {
public:
    enum class Direction { Vertical };

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    /// Kept at least the view's size; the content keeps its top edge aligned.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Layout* getInnerContainer() const { return m_inner; }
    void setContentSize(const Size& size) override;

    /// Inner container's top at the view's top / its bottom at the view's bottom.
    void jumpToTop();
    void jumpToBottom();
    /// Moves the inner container by `dy`, kept within bounds.
    void scrollBy(float dy);

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    /// Children of the inner container.
    Node* getItemByName(const std::string& name) const;

    /// Touches handed on by child widgets (and by the view itself).
    void interceptTouch(TouchEvent event, Widget* sender, Touch* touch);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    /// Drag distance (design units) after which the view scrolls and child widgets lose the touch.
    static constexpr float SCROLL_THRESHOLD = 10.f;

protected:
    ScrollView() = default;

private:
    void clampInner();

    Layout* m_inner = nullptr; // our child
    Direction m_direction = Direction::Vertical;
    bool m_dragging = false;
    RefPtr<Widget> m_touchedChild; // the child widget whose touch we follow
    Point m_touchStart;
};

} // namespace engine
