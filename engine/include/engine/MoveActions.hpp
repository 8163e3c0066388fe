#pragma once

#include "engine/ActionInterval.hpp"
#include "engine/Geometry.hpp"

namespace engine {

/// Moves the node by `delta` from where it stands when the action starts. Several moves may run on one
/// node at once; their displacements add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    MoveBy() = default;
    Point m_delta;
    Point m_start;
    Point m_shift;   // displacement other actions gave the node meanwhile
    Point m_lastSet; // the position this action last gave the node
    Point m_end;     // MoveTo: the exact end position
    bool m_hasEnd = false;
};

/// Moves the node to `position`.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Point& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override;

private:
    MoveTo() = default;
};

} // namespace engine
