#pragma once

#include "engine/EventListener.hpp"

#include <functional>
#include <vector>

namespace engine {

class Event;
class Touch;

/// Hears touches one at a time. `onTouchBegan` returning true claims the touch: the later moved, ended
/// and cancelled events of that touch go to this listener. With swallowing on, a claimed touch goes to no
/// listener below this one.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    bool isSwallowTouches() const { return m_swallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    /// True when this listener claimed the touch with that id.
    bool hasClaimed(int touchId) const;

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

    bool m_swallow = false;
    std::vector<int> m_claimed; // ids of the touches this listener claimed
};

} // namespace engine
