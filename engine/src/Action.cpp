/*
 * Fallback reversals for actions that define none: each logs the object's dynamic type and returns
 * null, so callers must check.
 */
#include "engine/Action.hpp"

#include "engine/Logger.hpp"

#include <typeinfo>

namespace engine {

Action* Action::reverse() const {
    logError("Action::reverse: %s has no reverse", typeid(*this).name());
    return nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    logError("FiniteTimeAction::reverse: %s has no reverse", typeid(*this).name());
    return nullptr;
}

} // namespace engine
