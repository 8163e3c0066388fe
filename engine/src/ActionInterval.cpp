#include "engine/ActionInterval.hpp"

#include "ActionSteps.hpp"
#include "engine/Logger.hpp"

#include <algorithm>
#include <typeinfo>

namespace engine {

bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::max(0.f, duration);
    m_seconds = m_duration;
    return true;
}

float ActionInterval::step(float dt) {
    return stepPlain(dt, dt);
}

float ActionInterval::finish() {
    m_done = true;
    updateByKind(1.f);
    return static_cast<float>(std::max(0.0, m_elapsed - m_seconds));
}

void ActionInterval::update(float /*progress*/) {}

ActionInterval* ActionInterval::reverse() const {
    logError("ActionInterval::reverse: %s has no reverse", typeid(*this).name());
    return nullptr;
}

} // namespace engine
