#include "engine/ActionInterval.hpp"

#include "engine/Logger.hpp"

#include <algorithm>
#include <typeinfo>

namespace engine {

bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::max(0.f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0;
    m_done = false;
}

float ActionInterval::step(float dt) {
    if (m_done)
        return dt;
    m_elapsed += dt;
    if (m_elapsed + TIME_EPSILON >= m_duration) {
        m_done = true;
        update(1.f);
        return static_cast<float>(std::max(0.0, m_elapsed - m_duration));
    }
    update(static_cast<float>(m_elapsed / m_duration));
    return 0.f;
}

void ActionInterval::update(float /*progress*/) {}

ActionInterval* ActionInterval::reverse() const {
    logError("ActionInterval::reverse: %s has no reverse", typeid(*this).name());
    return nullptr;
}

} // namespace engine
