#pragma once

#include "engine/ActionInterval.hpp"
#include "engine/Geometry.hpp"
#include "engine/Node.hpp"

namespace engine {

/// Moves the node by `delta` from where it stands when the action starts. Several moves may run on one
/// node at once; their displacements add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    /// Final, and here, so that the step paths make a move's frame with a direct, inlined call.
    void update(float progress) final {
        // Whatever moved the node since our last step (another move running at the same time) is kept.
        m_shift += m_target->getPosition() - m_lastSet;
        const Point position =
            (m_hasEnd && progress >= 1.f) ? m_end + m_shift : m_start + m_shift + m_delta * progress;
        m_target->setPosition(position);
        m_lastSet = position;
    }
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    MoveBy() { m_kind = StepKind::Move; }
    Point m_delta;
    Point m_start;
    Point m_shift;   // displacement other actions gave the node meanwhile
    Point m_lastSet; // the position this action last gave the node
    Point m_end;     // MoveTo: the exact end position
    bool m_hasEnd = false;
};

/// Moves the node to `position`.
class MoveTo final : public MoveBy {
public:
    static MoveTo* create(float duration, const Point& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override;

private:
    MoveTo() = default;
};

} // namespace engine
