/*
 * Runs execute() once per start, in the first step, and returns the whole time step as unspent.
 */
#include "engine/ActionInstant.hpp"

#include "engine/Logger.hpp"

#include <typeinfo>

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

float ActionInstant::step(float dt) {
    if (!m_done) {
        // Set first, so a nested step cannot execute again.
        m_done = true;
        execute();
    }
    return dt;
}

ActionInstant* ActionInstant::reverse() const {
    logError("ActionInstant::reverse: %s has no reverse", typeid(*this).name());
    return nullptr;
}

} // namespace engine
