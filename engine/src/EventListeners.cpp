/*
 * Creates the two kinds of listener and the touches they receive. All are handed out autoreleased,
 * so one that nobody takes a reference to goes when the pool is cleared.
 */
#include "engine/EventListenerKeyboard.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/Touch.hpp"

#include <algorithm>

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new (std::nothrow) EventListenerTouchOneByOne();
    return autoreleaseIfOk(listener, listener != nullptr);
}

// One listener can hold several touches at once; EventDispatcher adds and removes the ids.
bool EventListenerTouchOneByOne::hasClaimed(int touchId) const {
    return std::find(m_claimed.begin(), m_claimed.end(), touchId) != m_claimed.end();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new (std::nothrow) EventListenerKeyboard();
    return autoreleaseIfOk(listener, listener != nullptr);
}

Touch* Touch::create(int id, const Point& location) {
    auto* touch = new (std::nothrow) Touch(id, location);
    return autoreleaseIfOk(touch, touch != nullptr);
}

} // namespace engine
