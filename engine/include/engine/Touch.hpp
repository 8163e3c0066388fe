#pragma once

#include "engine/Geometry.hpp"
#include "engine/Object.hpp"

namespace engine {

/// One finger (or the mouse) on the canvas. Locations are design coordinates, origin bottom left.
class Touch : public Object {
public:
    static Touch* create(int id, const Point& location);

    int getId() const { return m_id; }
    /// Where the touch is now.
    const Point& getLocation() const { return m_location; }
    /// Where it was at the preceding event of this touch (the start location for the first event).
    const Point& getPreviousLocation() const { return m_previousLocation; }
    /// Where it began.
    const Point& getStartLocation() const { return m_startLocation; }
    /// getLocation() − getPreviousLocation().
    Point getDelta() const { return m_location - m_previousLocation; }

    /// Records a new location; the current one becomes the previous one.
    void moveTo(const Point& location) {
        m_previousLocation = m_location;
        m_location = location;
    }

private:
    Touch(int id, const Point& location)
        : m_id(id), m_location(location), m_previousLocation(location), m_startLocation(location) {}

    int m_id;
    Point m_location;
    Point m_previousLocation;
    Point m_startLocation;
};

} // namespace engine
