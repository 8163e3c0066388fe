#pragma once

#include "engine/EventListener.hpp"
#include "engine/Geometry.hpp"
#include "engine/KeyCode.hpp"
#include "engine/PointerSet.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Touch.hpp"

#include <functional>
#include <map>
#include <vector>

namespace engine {

class Event;
class EventListenerKeyboard;
class Node;

/// Delivers touches and keys to listeners. The director owns one (`Director::getEventDispatcher()`).
///
/// Order: fixed-priority listeners with a negative priority (lowest first), then scene-graph listeners,
/// top-most node first (the reverse of drawing order over the running scene; listeners of one node in
/// order of registration), then fixed-priority listeners with a positive priority. Scene-graph listeners
/// of nodes outside the running scene, of paused nodes, and disabled listeners hear nothing.
///
/// Safe to change while dispatching: a listener added during a dispatch first hears the next event; a
/// listener removed during a dispatch hears nothing more, even within the current one.
class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher();

    /// Registers `listener` (retained) for `node`. A listener can be registered only once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// `priority` must not be 0 (0 is the scene graph's).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    /// Every listener of that kind (touch or keyboard).
    void removeEventListenersForType(EventListener::Type type);
    /// The listeners registered with `node` (and its subtree when `recursive`).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    /// Pauses / resumes the listeners registered with `node` (and its subtree when `recursive`). Here in
    /// the header, as every node entering or leaving the stage comes through them.
    void pauseEventListenersForTarget(Node* node, bool recursive = false) {
        setListenersPaused(node, recursive, true);
    }
    void resumeEventListenersForTarget(Node* node, bool recursive = false) {
        setListenersPaused(node, recursive, false);
    }
    /// Registered listeners (of one kind).
    std::size_t getListenerCount() const;
    std::size_t getListenerCount(EventListener::Type type) const;

    // ---- input, called by the window backend or by tests (design coordinates) -------------------------
    void dispatchTouchBegan(int touchId, const Point& location);
    void dispatchTouchMoved(int touchId, const Point& location);
    void dispatchTouchEnded(int touchId, const Point& location);
    void dispatchTouchCancelled(int touchId, const Point& location);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    /// Drops everything registered with `node` and its pause state. Called when a node dies.
    void forgetTarget(Node* node);
    /// Touches currently down.
    std::size_t getActiveTouchCount() const { return m_touches.size(); }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };

    void registerListener(EventListener* listener);
    /// The listeners of one type that may hear an event now, in dispatch order (retained copies).
    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Type type) const;
    void dispatchTouch(Phase phase, int touchId, const Point& location);
    void sweepRemoved();
    /// One node straight away, as nodes pause and resume by the thousand; a subtree through the walk.
    void setListenersPaused(Node* node, bool recursive, bool paused) {
        if (recursive)
            setSubtreePaused(node, paused);
        else if (node != nullptr)
            setNodePaused(node, paused);
    }
    void setSubtreePaused(Node* node, bool paused);
    void setNodePaused(Node* node, bool paused);
    // Key presses and releases go through the same listeners in the same order; only the handler differs.
    using KeyHandler = std::function<void(KeyCode, Event*)>;
    void dispatchKey(KeyCode key, KeyHandler EventListenerKeyboard::*handler);

    std::vector<RefPtr<EventListener>> m_listeners; // registration order
    std::map<int, RefPtr<Touch>> m_touches;
    PointerSet<Node> m_pausedNodes;
    unsigned long long m_nextOrder = 1;
    int m_dispatchDepth = 0;
};

} // namespace engine
