#pragma once

#include "engine/Object.hpp"

namespace engine {

class Node;

/// Base of the listeners the event dispatcher calls. A listener is registered once, either with a node
/// (scene-graph priority: what is drawn on top hears first; it hears nothing while that node is paused
/// or not on stage) or with a fixed priority (negative: before every scene-graph listener, positive:
/// after; lower first).
class EventListener : public Object {
public:
    enum class Type { TouchOneByOne, Keyboard };

    Type getType() const { return m_type; }
    /// A disabled listener hears nothing but stays registered.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    /// The node of a scene-graph listener; null otherwise.
    Node* getAssociatedNode() const { return m_node; }
    int getFixedPriority() const { return m_fixedPriority; }
    bool isRegistered() const { return m_registered; }
    bool isPaused() const { return m_paused; }

protected:
    explicit EventListener(Type type) : m_type(type) {}

private:
    friend class EventDispatcher;

    Type m_type;
    bool m_enabled = true;
    bool m_registered = false;
    bool m_paused = false;
    Node* m_node = nullptr; // not retained: the node removes its listeners when it dies
    int m_fixedPriority = 0;
    unsigned long long m_order = 0; // registration order, for ties
};

} // namespace engine
