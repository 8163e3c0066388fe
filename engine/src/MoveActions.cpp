/*
 * Moves a node over time, by an offset or to a fixed position. MoveTo is a MoveBy whose offset is
 * worked out when the action starts.
 */
#include "engine/MoveActions.hpp"

#include "engine/Logger.hpp"
#include "engine/Node.hpp"

namespace engine {

MoveBy* MoveBy::create(float duration, const Point& delta) {
    auto* action = new (std::nothrow) MoveBy();
    if (action != nullptr)
        action->m_delta = delta;
    return autoreleaseIfOk(action, action != nullptr && action->initWithDuration(duration));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start is read here rather than in create(), so the move begins from wherever the node is
    // by then.
    m_start = target->getPosition();
    m_shift = Point::ZERO;
    m_lastSet = m_start;
}

MoveBy* MoveBy::clone() const {
    return create(m_duration, m_delta);
}

MoveBy* MoveBy::reverse() const {
    return create(m_duration, -m_delta);
}

MoveTo* MoveTo::create(float duration, const Point& position) {
    auto* action = new (std::nothrow) MoveTo();
    if (action != nullptr) {
        action->m_end = position;
        action->m_hasEnd = true;
    }
    return autoreleaseIfOk(action, action != nullptr && action->initWithDuration(duration));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The base call must come first because it records m_start. From (30, 50) to (100, 50) the
    // offset becomes (70, 0).
    m_delta = m_end - m_start;
}

MoveTo* MoveTo::clone() const {
    return create(m_duration, m_end);
}

MoveTo* MoveTo::reverse() const {
    logError("MoveTo::reverse: an absolute move has no reverse");
    return nullptr;
}

} // namespace engine
