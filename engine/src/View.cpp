/*
 * Holds a view's title, frame size and design resolution, and converts frame points to design
 * coordinates.
 */
#include "engine/View.hpp"

#include "engine/Logger.hpp"

namespace engine {

View* View::create(const std::string& title, const Size& frameSize) {
    auto* view = new (std::nothrow) View();
    return autoreleaseIfOk(view, view != nullptr && view->init(title, frameSize));
}

bool View::init(const std::string& title, const Size& frameSize) {
    m_title = title;
    m_frameSize = frameSize;
    return true;
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A rejected size leaves both the old size and the old policy in place.
    if (width <= 0.f || height <= 0.f) {
        logError("View::setDesignResolutionSize: %gx%g is not a size; keeping %gx%g", width, height,
                 m_designSize.width, m_designSize.height);
        return;
    }
    m_designSize = Size(width, height);
    m_policy = policy;
}

Point View::convertFrameToDesign(const Point& framePoint) const {
    // Guards the divisions below against a frame without an area.
    if (m_frameSize.width <= 0.f || m_frameSize.height <= 0.f)
        return Point::ZERO;
    // Exact fit: each axis is stretched on its own; the frame's y runs downwards.
    return {framePoint.x * m_designSize.width / m_frameSize.width,
            (m_frameSize.height - framePoint.y) * m_designSize.height / m_frameSize.height};
}

} // namespace engine
