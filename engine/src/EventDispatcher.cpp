/*
 * Delivers touches and keys to listeners: negative fixed priorities first, then listeners on nodes
 * of the running scene from the top one down, then positive priorities. Each dispatch walks a
 * snapshot from orderedListeners() and checks every listener again before calling it. Removing a
 * listener only marks it; its entry leaves m_listeners in sweepRemoved(), once no dispatch is
 * running. A touch belongs to the listeners that claimed it when it began, and only they hear of
 * its later phases.
 */
#include "engine/EventDispatcher.hpp"

#include "engine/Director.hpp"
#include "engine/Event.hpp"
#include "engine/EventListenerKeyboard.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/Logger.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

// Numbers the nodes of the running scene in drawing order (what is drawn later is on top).
void numberInDrawingOrder(const Node* node, std::unordered_map<const Node*, std::size_t>& order) {
    // Relies on the children being sorted by z order, as the first loop stops at the first one not
    // below 0. With children A at -1 and B at 0, A gets 0, the node itself 1 and B 2.
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawingOrder(children[i], order);
    // The size before the insertion is the next free number.
    order.emplace(node, order.size());
    for (; i < children.size(); ++i)
        numberInDrawingOrder(children[i], order);
}

void collectSubtree(Node* node, std::vector<Node*>& out) {
    out.push_back(node);
    for (Node* child : node->getChildren())
        collectSubtree(child, out);
}

} // namespace

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::registerListener(EventListener* listener) {
    listener->m_registered = true;
    // A rising number that settles ties between listeners of equal priority in favour of the one
    // registered first.
    listener->m_order = m_nextOrder++;
    m_listeners.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (listener == nullptr || node == nullptr) {
        logError("EventDispatcher: null listener or node");
        return;
    }
    // A listener has room for one node and one priority only, so it must be removed before it can
    // be registered elsewhere.
    if (listener->m_registered) {
        logError("EventDispatcher: the listener is already registered");
        return;
    }
    listener->m_node = node;
    // Kept in step with removeEventListener(). forgetTarget() and setNodePaused() skip their
    // search when the count is 0, so a missed increment would leave listeners behind.
    ++node->m_listenerEntries;
    listener->m_fixedPriority = 0;
    listener->m_paused = m_pausedNodes.contains(node);
    registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (listener == nullptr) {
        logError("EventDispatcher: null listener");
        return;
    }
    if (priority == 0) {
        logError("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners");
        return;
    }
    if (listener->m_registered) {
        logError("EventDispatcher: the listener is already registered");
        return;
    }
    listener->m_node = nullptr;
    listener->m_fixedPriority = priority;
    listener->m_paused = false;
    registerListener(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener == nullptr || !listener->m_registered)
        return;
    // Cleared first, so a second removal returns at once and the node's count goes down only once
    // per registration.
    listener->m_registered = false;
    if (listener->m_node != nullptr)
        --listener->m_node->m_listenerEntries;
    listener->m_node = nullptr;
    // Without this a listener registered again later would still own touches claimed in its
    // earlier life.
    if (listener->getType() == EventListener::Type::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(listener)->m_claimed.clear();
    sweepRemoved();
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    // Walks a copy, because removeEventListener() may erase from m_listeners through
    // sweepRemoved(). The other bulk removals do the same.
    for (const RefPtr<EventListener>& listener : std::vector<RefPtr<EventListener>>(m_listeners)) {
        if (listener->m_registered && listener->getType() == type)
            removeEventListener(listener.get());
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (node == nullptr)
        return;
    std::vector<Node*> nodes;
    if (recursive)
        collectSubtree(node, nodes);
    else
        nodes.push_back(node);
    for (const RefPtr<EventListener>& listener : std::vector<RefPtr<EventListener>>(m_listeners)) {
        if (listener->m_registered && std::find(nodes.begin(), nodes.end(), listener->m_node) != nodes.end())
            removeEventListener(listener.get());
    }
}

void EventDispatcher::removeAllEventListeners() {
    for (const RefPtr<EventListener>& listener : std::vector<RefPtr<EventListener>>(m_listeners))
        removeEventListener(listener.get());
    m_pausedNodes.clear();
    // Touches still down are forgotten too; their later moves and ends are ignored by
    // dispatchTouch() until a new begin arrives.
    m_touches.clear();
}

void EventDispatcher::forgetTarget(Node* node) {
    // Most nodes that die never listened: look before copying the listeners to remove theirs.
    if (node->m_listenerEntries != 0)
        removeEventListenersForTarget(node, false);
    // The set knows nodes by address. A stale entry would make a new node created at the same
    // address start out with paused listeners.
    m_pausedNodes.erase(node);
}

void EventDispatcher::setSubtreePaused(Node* node, bool paused) {
    if (node == nullptr)
        return;
    std::vector<Node*> nodes;
    collectSubtree(node, nodes);
    for (Node* n : nodes)
        setNodePaused(n, paused);
}

void EventDispatcher::setNodePaused(Node* node, bool paused) {
    // Remember the node itself too, so listeners it registers later start out in the same state.
    if (paused)
        m_pausedNodes.insert(node);
    else
        m_pausedNodes.erase(node);
    if (node->m_listenerEntries == 0)
        return;
    for (const RefPtr<EventListener>& listener : m_listeners) {
        if (listener->m_node == node)
            listener->m_paused = paused;
    }
}

std::size_t EventDispatcher::getListenerCount() const {
    // Counts by the flag, not by the list's size, since listeners removed during a dispatch stay
    // in the list until it ends.
    return static_cast<std::size_t>(
        std::count_if(m_listeners.begin(), m_listeners.end(), [](const auto& l) { return l->m_registered; }));
}

std::size_t EventDispatcher::getListenerCount(EventListener::Type type) const {
    return static_cast<std::size_t>(
        std::count_if(m_listeners.begin(), m_listeners.end(),
                      [type](const auto& l) { return l->m_registered && l->getType() == type; }));
}

void EventDispatcher::sweepRemoved() {
    // Dispatches can nest, for example when a call-back triggers another event. Only the outermost
    // one, which brings the depth back to 0, sweeps.
    if (m_dispatchDepth > 0)
        return;
    // Stable, so the remaining listeners keep their registration order.
    auto firstDead = std::stable_partition(m_listeners.begin(), m_listeners.end(),
                                           [](const RefPtr<EventListener>& l) { return l->m_registered; });
    // Move the dead out before they are released: a listener's death may release a node that comes back here.
    std::vector<RefPtr<EventListener>> dead(std::make_move_iterator(firstDead),
                                            std::make_move_iterator(m_listeners.end()));
    m_listeners.erase(firstDead, m_listeners.end());
}

// Builds the calling order anew for each dispatch, so changes to the scene or its z order need no
// bookkeeping here. The result holds references, which keep a listener alive to the end of the
// dispatch even if a call-back removes it.
std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(EventListener::Type type) const {
    std::unordered_map<const Node*, std::size_t> order;
    if (Scene* scene = Director::getInstance()->getRunningScene())
        numberInDrawingOrder(scene, order);

    struct Candidate {
        EventListener* listener;
        int group;         // 0 negative fixed, 1 scene graph, 2 positive fixed
        long long primary; // priority, or minus the drawing position (top first)
    };
    std::vector<Candidate> candidates;
    for (const RefPtr<EventListener>& listener : m_listeners) {
        if (!listener->m_registered || !listener->m_enabled || listener->getType() != type)
            continue;
        if (listener->m_node != nullptr) {
            // Nodes outside the running scene have no number, so their listeners hear nothing,
            // however they are registered.
            auto it = order.find(listener->m_node);
            if (it == order.end() || listener->m_paused)
                continue;
            // Negated so that what is drawn last sorts first: positions 2 and 5 become -2 and -5,
            // and -5 comes before -2.
            candidates.push_back({listener.get(), 1, -static_cast<long long>(it->second)});
        } else {
            candidates.push_back(
                {listener.get(), listener->m_fixedPriority < 0 ? 0 : 2, listener->m_fixedPriority});
        }
    }
    // Fixed -10, nodes at positions 5 and 2 and fixed 3 are called in just that order. The
    // registration number makes the order complete, as std::sort alone may shuffle equal entries.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.primary != b.primary)
            return a.primary < b.primary;
        return a.listener->m_order < b.listener->m_order;
    });
    std::vector<RefPtr<EventListener>> result;
    result.reserve(candidates.size());
    for (const Candidate& c : candidates)
        result.emplace_back(c.listener);
    return result;
}

void EventDispatcher::dispatchTouchBegan(int touchId, const Point& location) {
    dispatchTouch(Phase::Began, touchId, location);
}
void EventDispatcher::dispatchTouchMoved(int touchId, const Point& location) {
    dispatchTouch(Phase::Moved, touchId, location);
}
void EventDispatcher::dispatchTouchEnded(int touchId, const Point& location) {
    dispatchTouch(Phase::Ended, touchId, location);
}
void EventDispatcher::dispatchTouchCancelled(int touchId, const Point& location) {
    dispatchTouch(Phase::Cancelled, touchId, location);
}

// Sends one phase of a touch down the ordered listeners. A begin is offered to each until one
// claims and swallows it or the event is stopped; the other phases go only to listeners holding a
// claim on this touch id.
void EventDispatcher::dispatchTouch(Phase phase, int touchId, const Point& location) {
    RefPtr<Touch> touch;
    if (phase == Phase::Began) {
        if (m_touches.count(touchId) != 0) {
            // A begin for a touch still down: the platform lost its end. Cancel the old one first.
            dispatchTouch(Phase::Cancelled, touchId, m_touches[touchId]->getLocation());
        }
        touch.reset(Touch::create(touchId, location));
        // Kept from begin to end, so all phases of one touch hand the same Touch object to the
        // call-backs.
        m_touches[touchId] = touch;
    } else {
        auto it = m_touches.find(touchId);
        if (it == m_touches.end())
            return; // no begin seen for it: nobody can have claimed it
        touch = it->second;
        touch->moveTo(location);
    }

    // Holds back sweepRemoved() until the matching decrement, so each path through the loop must
    // reach the end of the function.
    ++m_dispatchDepth;
    Event event(Event::Type::Touch);
    for (const RefPtr<EventListener>& base : orderedListeners(EventListener::Type::TouchOneByOne)) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(base.get());
        // Re-check: an earlier call-back in this dispatch may have removed, paused or disabled it.
        if (!listener->m_registered || listener->m_paused || !listener->m_enabled)
            continue;
        RefPtr<Node> node(listener->m_node); // kept alive while its call-back runs
        event.setCurrentTarget(node.get());
        bool swallowed = false;
        if (phase == Phase::Began) {
            if (!listener->onTouchBegan)
                continue;
            const bool claimed = listener->onTouchBegan(touch.get(), &event);
            // A call-back may remove its own listener. That has just emptied its claims, so none
            // may be added now.
            if (claimed && listener->m_registered) {
                listener->m_claimed.push_back(touchId);
                // Swallowing the begin hides it from listeners further down, which therefore never
                // claim the touch and get none of its later phases.
                swallowed = listener->m_swallow;
            }
        } else {
            if (!listener->hasClaimed(touchId))
                continue;
            if (phase == Phase::Ended || phase == Phase::Cancelled)
                listener->m_claimed.erase(
                    std::remove(listener->m_claimed.begin(), listener->m_claimed.end(), touchId),
                    listener->m_claimed.end());
            const auto& callback = phase == Phase::Moved   ? listener->onTouchMoved
                                   : phase == Phase::Ended ? listener->onTouchEnded
                                                           : listener->onTouchCancelled;
            if (callback)
                callback(touch.get(), &event);
            swallowed = listener->m_swallow;
        }
        // Claimers further down miss this phase, even when it is the end; the clean-up below still
        // takes their claims away.
        if (swallowed || event.isStopped())
            break;
    }
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        // Claimers skipped because they were paused meanwhile must not keep the finished touch.
        for (const RefPtr<EventListener>& listener : m_listeners) {
            if (listener->getType() != EventListener::Type::TouchOneByOne)
                continue;
            auto& claimed = static_cast<EventListenerTouchOneByOne*>(listener.get())->m_claimed;
            claimed.erase(std::remove(claimed.begin(), claimed.end(), touchId), claimed.end());
        }
        m_touches.erase(touchId);
    }
    --m_dispatchDepth;
    sweepRemoved();
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    dispatchKey(key, &EventListenerKeyboard::onKeyPressed);
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    dispatchKey(key, &EventListenerKeyboard::onKeyReleased);
}

// The handler is passed as a pointer to a member, so presses and releases share this loop. Keys
// know no claims: each listener with a matching handler gets the key until one stops the event.
void EventDispatcher::dispatchKey(KeyCode key, KeyHandler EventListenerKeyboard::*handler) {
    ++m_dispatchDepth;
    Event event(Event::Type::Keyboard);
    for (const RefPtr<EventListener>& base : orderedListeners(EventListener::Type::Keyboard)) {
        auto* listener = static_cast<EventListenerKeyboard*>(base.get());
        const KeyHandler& onKey = listener->*handler;
        // Checked again for each listener, as an earlier call-back may have changed its state
        // since the snapshot was taken.
        if (!listener->isRegistered() || listener->isPaused() || !listener->isEnabled() || !onKey)
            continue;
        RefPtr<Node> node(listener->getAssociatedNode());
        event.setCurrentTarget(node.get());
        onKey(key, &event);
        if (event.isStopped())
            break;
    }
    --m_dispatchDepth;
    sweepRemoved();
}

} // namespace engine
