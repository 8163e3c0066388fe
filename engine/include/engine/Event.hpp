#pragma once

namespace engine {

class Node;

/// What a listener callback receives besides the touch or key: the kind of event and the node whose
/// listener is being called. `stopPropagation()` ends the dispatch after the current listener.
class Event {
public:
    enum class Type { Touch, Keyboard };

    explicit Event(Type type) : m_type(type) {}

    Type getType() const { return m_type; }
    /// The node the current listener is registered with (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return m_currentTarget; }
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }

    void setCurrentTarget(Node* node) { m_currentTarget = node; }

private:
    Type m_type;
    Node* m_currentTarget = nullptr;
    bool m_stopped = false;
};

} // namespace engine
