#pragma once

#include "engine/EventListener.hpp"
#include "engine/KeyCode.hpp"

#include <functional>

namespace engine {

class Event;

/// Hears key presses and releases. Every registered keyboard listener hears every key (in priority
/// order) unless one stops the event's propagation.
class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

} // namespace engine
