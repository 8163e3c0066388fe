/*
 * An interval action that only takes up time; a wait is the same backwards, so reverse() equals
 * clone().
 */
#include "engine/DelayTime.hpp"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    auto* action = new (std::nothrow) DelayTime();
    return autoreleaseIfOk(action, action != nullptr && action->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const {
    return create(m_duration);
}

DelayTime* DelayTime::reverse() const {
    return create(m_duration);
}

} // namespace engine
