/*
 * Spans two rectangles with the smallest one holding both, taken from their outer edges; any gap
 * between them is included.
 */
#include "engine/Geometry.hpp"

#include <algorithm>

namespace engine {

Rect Rect::unionWithRect(const Rect& r) const {
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace engine
