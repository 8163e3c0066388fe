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

void ActionInterval::update(float /*progress*/) {}

ActionInterval* ActionInterval::reverse() const {
    logError("ActionInterval::reverse: %s has no reverse", typeid(*this).name());
    return nullptr;
}

} // namespace engine
