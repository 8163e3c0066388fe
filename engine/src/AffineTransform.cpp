#include "engine/AffineTransform.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

Rect AffineTransform::applyRect(const Rect& r) const {
    const Point corners[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                              apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::operator*(const AffineTransform& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
    const float det = determinant();
    if (det == 0.f) {
        // A node scaled to zero has no inverse; map everything onto its origin instead of dividing by 0.
        return {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    }
    const float inv = 1.f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

AffineTransform AffineTransform::rotationDegrees(float degreesClockwise) {
    // Exact values for the quarter turns keep rotated boxes free of rounding noise.
    const float normalised = std::fmod(degreesClockwise, 360.f);
    float s, co;
    if (normalised == 0.f) {
        s = 0.f;
        co = 1.f;
    } else if (normalised == 90.f || normalised == -270.f) {
        s = 1.f;
        co = 0.f;
    } else if (normalised == 180.f || normalised == -180.f) {
        s = 0.f;
        co = -1.f;
    } else if (normalised == 270.f || normalised == -90.f) {
        s = -1.f;
        co = 0.f;
    } else {
        const double radians = static_cast<double>(degreesClockwise) * std::numbers::pi / 180.0;
        s = static_cast<float>(std::sin(radians));
        co = static_cast<float>(std::cos(radians));
    }
    // Clockwise in a y-up system: (1, 0) goes to (cos, -sin).
    return {co, -s, s, co, 0.f, 0.f};
}

} // namespace engine
