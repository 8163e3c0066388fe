/*
 * Implements the scene tree: a parent holds one reference to each child, and a child points back
 * to its parent without owning it. Transforms, opacity and colour are combined with those of the
 * ancestors on demand. Stage hooks run down the tree and pause or resume the callbacks, actions
 * and listeners that the Director's managers keep for each node. Child order is sorted lazily:
 * changes set m_childrenDirty, and code that depends on the order sorts first.
 */
#include "engine/Node.hpp"

#include "engine/Action.hpp"
#include "engine/ActionManager.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Logger.hpp"
#include "engine/Renderer.hpp"
#include "engine/Scene.hpp"
#include "engine/Scheduler.hpp"
#include "engine/Touch.hpp"

#include <algorithm>

namespace engine {

namespace {
// Order of arrival is global so that reordering a child makes it the latest of its z-order.
std::uint64_t g_nextArrival = 1;

// Multiplies two channels on a 0 to 255 scale. Adding 127 rounds to nearest: 129 and 128 give
// 16639 / 255 = 65, where plain division would give 64.
std::uint8_t multiplyChannel(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}
} // namespace

Node::Node() = default;

Node* Node::create() {
    auto* node = new (std::nothrow) Node();
    return autoreleaseIfOk(node, node != nullptr && node->init());
}

bool Node::init() {
    return true;
}

Node::~Node() {
    for (Node* child : m_children) {
        // A child may outlive its parent if someone else holds it, so its back pointer is cleared
        // before the parent's reference goes.
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    Director* director = Director::getInstance();
    // The managers know this node by its address, so each must drop its entries before the memory
    // is gone.
    director->getActionManager()->forgetTarget(this);
    director->getScheduler()->forgetTarget(this);
    director->getEventDispatcher()->forgetTarget(this);
}

// ---- children -------------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Keeps the z-order the child already has; a null child gets a dummy 0 and is rejected by the
    // overload.
    addChild(child, child != nullptr ? child->m_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child == nullptr) {
        logError("Node::addChild: null child");
        return;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child == nullptr) {
        logError("Node::addChild: null child");
        return;
    }
    // Set before insertion, because on a running parent insertChild calls onEnter, which may
    // already look at the tag.
    child->m_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child == nullptr) {
        logError("Node::addChild: null child");
        return;
    }
    child->m_name = name;
    insertChild(child, localZOrder);
}

// The common end of every addChild. A child has at most one parent, so an attached child is
// refused rather than moved.
void Node::insertChild(Node* child, int localZOrder) {
    if (child->m_parent != nullptr) {
        logError("Node::addChild: the child already has a parent; remove it from there first");
        return;
    }
    if (child == this) {
        logError("Node::addChild: a node cannot be its own child");
        return;
    }
    child->retain();
    child->m_parent = this;
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = g_nextArrival++;
    m_children.push_back(child);
    m_childrenDirty = true;
    // The parent's own entry has already passed, so a child that joins a running parent gets both
    // entry hooks here, one after the other.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive through its exit hooks even if they drop other references.
    RefPtr<Node> keep(child);
    // The exit hooks and cleanup run while the child is still attached, so they can still reach
    // its parent and scene.
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    // From the back: the nodes that come and go (effects, falling pieces) are the latest arrivals.
    auto it = std::find(m_children.rbegin(), m_children.rend(), child);
    // A hook may already have removed the child through a nested call, so not finding it is a
    // normal outcome.
    if (it != m_children.rend()) {
        // base() of a reverse iterator points one past its element, hence the step: with children
        // a, b, c and b found, it.base() is c and std::next(it).base() is b.
        m_children.erase(std::next(it).base());
        child->m_parent = nullptr;
        child->release();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr || child->m_parent != this)
        return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Exit hooks may add or remove siblings, so the loop runs over a retained copy and rechecks
    // the parent before each removal. Children added by a hook meanwhile are not in the copy and
    // stay.
    for (const RefPtr<Node>& child : getChildrenSnapshot()) {
        if (child->m_parent == this)
            detachChild(child.get(), cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent != nullptr)
        m_parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (child == nullptr || child->m_parent != this)
        return;
    child->m_localZOrder = localZOrder;
    // A fresh arrival number moves the child behind its equals in the order: with A and B at z 0
    // and arrivals 1 and 2, reordering A to 0 gives it 3, so A is drawn over B.
    child->m_orderOfArrival = g_nextArrival++;
    m_childrenDirty = true;
}

// Goes through the parent when there is one, because the parent's list must be marked for sorting.
void Node::setLocalZOrder(int localZOrder) {
    if (m_parent != nullptr)
        m_parent->reorderChild(this, localZOrder);
    else
        m_localZOrder = localZOrder;
}

void Node::sortChildrenIfNeeded() const {
    if (!m_childrenDirty)
        return;
    // Each insertion or reordering takes a new arrival number, so siblings never compare equal and
    // the unstable std::sort still gives one fixed order.
    std::sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_localZOrder != b->m_localZOrder)
            return a->m_localZOrder < b->m_localZOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_childrenDirty = false;
}

// Looks at direct children only. If several share the tag, the first in drawing order is returned.
Node* Node::getChildByTag(int tag) const {
    sortChildrenIfNeeded();
    for (Node* child : m_children) {
        if (child->m_tag == tag)
            return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    sortChildrenIfNeeded();
    for (Node* child : m_children) {
        if (child->m_name == name)
            return child;
    }
    return nullptr;
}

// Returns the live list, not a copy: adding or removing a child invalidates iterators into it. Use
// getChildrenSnapshot() where the loop body may change the children.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return m_children;
}

// The copy holds a reference to each child, so none is destroyed while a caller's loop runs hooks.
// A child may still have been detached meanwhile, hence the parent checks in those loops.
std::vector<RefPtr<Node>> Node::getChildrenSnapshot() const {
    sortChildrenIfNeeded();
    return {m_children.begin(), m_children.end()};
}

// Climbs to the topmost ancestor and returns null if that is not a Scene, as in a tree that is not
// attached to one.
Scene* Node::getScene() const {
    const Node* node = this;
    while (node->m_parent != nullptr)
        node = node->m_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

// ---- geometry -------------------------------------------------------------------------------------------

void Node::setPosition(const Point& position) {
    m_position = position;
}

void Node::setAnchorPoint(const Point& anchor) {
    m_anchorPoint = anchor;
}

// Turns the relative anchor into node units: (0.5, 0.5) on a 200 by 100 node is (100, 50).
Point Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
}

void Node::setOpacity(std::uint8_t opacity) {
    m_opacity = opacity;
}

// The parent's cascade flag decides, not this node's. The recursion climbs as long as each next
// parent cascades: 128 under a parent displayed at 128 gives 64.
std::uint8_t Node::getDisplayedOpacity() const {
    if (m_parent != nullptr && m_parent->m_cascadeOpacity)
        return multiplyChannel(m_opacity, m_parent->getDisplayedOpacity());
    return m_opacity;
}

void Node::setColour(const Colour& colour) {
    m_colour = colour;
}

// Works like getDisplayedOpacity, channel by channel and with its own cascade flag.
Colour Node::getDisplayedColour() const {
    if (m_parent != nullptr && m_parent->m_cascadeColour) {
        const Colour parent = m_parent->getDisplayedColour();
        return {multiplyChannel(m_colour.r, parent.r), multiplyChannel(m_colour.g, parent.g),
                multiplyChannel(m_colour.b, parent.b)};
    }
    return m_colour;
}

// ---- transforms -----------------------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    const Point anchor = getAnchorPointInPoints();
    Point translate = m_position;
    // For a 200 by 100 node with a centred anchor at position (300, 200), the lower-left corner
    // lands on (200, 150). With the anchor ignored it lands on (300, 200), as the shift here
    // cancels the one at the end.
    if (m_ignoreAnchorPointForPosition)
        translate += anchor;
    AffineTransform t = AffineTransform::translation(translate.x, translate.y);
    // The rightmost factor acts first: a point is moved so that the anchor is the origin, then
    // scaled, rotated and placed. That order makes the anchor the pivot. Factors that would change
    // nothing are skipped.
    if (m_rotation != 0.f)
        t = t * AffineTransform::rotationDegrees(m_rotation);
    if (m_scaleX != 1.f || m_scaleY != 1.f)
        t = t * AffineTransform::scaling(m_scaleX, m_scaleY);
    if (anchor.x != 0.f || anchor.y != 0.f)
        t = t * AffineTransform::translation(-anchor.x, -anchor.y);
    return t;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's transform goes on the left, because it applies after those of the nodes
    // below it.
    for (const Node* p = m_parent; p != nullptr; p = p->m_parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

// The result is in the parent's coordinates, so boxes of siblings can be compared directly.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(Point::ZERO, m_contentSize));
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Measures from the anchor instead of the lower-left corner: the world position of the anchor
// itself converts to (0, 0).
Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch != nullptr ? convertToNodeSpace(touch->getLocation()) : Point::ZERO;
}

// ---- stage ----------------------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added from one of their hooks is entered at once
    // by insertChild.
    m_running = true;
    resume();
    // Most nodes that come and go are leaves: they skip the copy of their children.
    if (m_children.empty())
        return;
    for (const RefPtr<Node>& child : getChildrenSnapshot()) {
        // A child that a sibling's hook removed and added again has already entered through
        // insertChild; the running check keeps it from entering twice.
        if (child->m_parent == this && !child->m_running)
            child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    if (m_children.empty())
        return;
    for (const RefPtr<Node>& child : getChildrenSnapshot()) {
        if (child->m_parent == this)
            child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    if (m_children.empty())
        return;
    for (const RefPtr<Node>& child : getChildrenSnapshot()) {
        if (child->m_parent == this)
            child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // Cleared before the children are told, so a child added from an exit hook is not entered on a
    // stage that is being left.
    m_running = false;
    pause();
    if (m_children.empty())
        return;
    for (const RefPtr<Node>& child : getChildrenSnapshot()) {
        if (child->m_parent == this && child->m_running)
            child->onExit();
    }
}

// Drops actions and callbacks for the whole subtree. A node removed without cleanup keeps them
// paused, and onEnter resumes them if it is added again while still alive.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (m_children.empty())
        return;
    for (const RefPtr<Node>& child : getChildrenSnapshot())
        child->cleanup();
}

// ---- actions --------------------------------------------------------------------------------------------

EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}

ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

Action* Node::runAction(Action* action) {
    if (action == nullptr) {
        logError("Node::runAction: null action");
        return nullptr;
    }
    // The last argument adds the action paused while the node is off the stage; resume() in
    // onEnter then sets it going.
    getActionManager()->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- scheduling -----------------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a plain pointer to this node, which is why the destructor has to make the
    // scheduler forget it.
    getScheduler()->scheduleUpdate(this, priority, [this](float dt) { update(dt); });
    // The scheduler does not check m_running, so a node off the stage is paused here until onEnter
    // resumes it.
    if (!m_running)
        getScheduler()->pauseTarget(this);
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

void Node::update(float /*dt*/) {}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.f, REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    getScheduler()->schedule(callback, this, interval, repeat, delay, key);
    if (!m_running)
        getScheduler()->pauseTarget(this);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // A repeat count of 0 leaves a single call, and the delay does the waiting.
    schedule(callback, 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    getScheduler()->unscheduleAllForTarget(this);
}

// ---- pause ----------------------------------------------------------------------------------------------

void Node::pause() {
    // Covers this node only, not its children; onExit reaches those by calling their own onExit.
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
    director->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    Director* director = Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
    director->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---- drawing --------------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Returning here skips the children as well, so hiding a node hides its whole subtree.
    if (!m_visible)
        return;
    const AffineTransform transform = parentTransform * getNodeToParentTransform();
    // The split below relies on sorted order: with children at z -1, 0 and 2, the first is drawn
    // beneath this node's own content and the other two over it.
    sortChildrenIfNeeded();
    std::size_t i = 0;
    // Children may not change while drawing (drawing runs no game code), so plain indices are safe.
    for (; i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i)
        m_children[i]->visit(renderer, transform);
    draw(renderer, transform);
    for (; i < m_children.size(); ++i)
        m_children[i]->visit(renderer, transform);
}

void Node::draw(Renderer& /*renderer*/, const AffineTransform& /*transform*/) {}

} // namespace engine
