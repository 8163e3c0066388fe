/*
 * Steps timed actions through the shared inline path and ends them on progress 1.
 */
#include "engine/ActionInterval.hpp"

#include "ActionSteps.hpp"
#include "engine/Logger.hpp"

#include <algorithm>
#include <typeinfo>

namespace engine {

float ActionInterval::step(float dt) {
    return stepPlain(dt, dt);
}

float ActionInterval::finish() {
    m_done = true;
    updateByKind(1.f);
    // The end may come TIME_EPSILON early, hence the clamp; 1.25 elapsed of 1 returns 0.25.
    return static_cast<float>(std::max(0.0, m_elapsed - m_seconds));
}

void ActionInterval::update(float /*progress*/) {}

ActionInterval* ActionInterval::reverse() const {
    logError("ActionInterval::reverse: %s has no reverse", typeid(*this).name());
    return nullptr;
}

} // namespace engine
