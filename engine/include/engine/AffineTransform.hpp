#pragma once

#include "engine/Geometry.hpp"

namespace engine {

/// A 2-D affine map:  x' = a*x + c*y + tx,  y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
    float tx = 0.f, ty = 0.f;

    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Applies only the linear part (for directions and sizes).
    Point applyVector(const Point& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    /// The axis-aligned box around the transformed rectangle.
    Rect applyRect(const Rect& r) const;

    /// this after other: result.apply(p) == this->apply(other.apply(p)).
    AffineTransform operator*(const AffineTransform& other) const;
    /// The inverse map; a singular map (a zero scale) yields the identity's "collapse" to the translation.
    AffineTransform inverse() const;
    float determinant() const { return a * d - b * c; }

    static AffineTransform translation(float x, float y) { return {1.f, 0.f, 0.f, 1.f, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0.f, 0.f, sy, 0.f, 0.f}; }
    /// Clockwise rotation in degrees, as node rotation is.
    static AffineTransform rotationDegrees(float degreesClockwise);

    bool operator==(const AffineTransform&) const = default;

    static const AffineTransform IDENTITY;
};

inline constexpr AffineTransform AffineTransform::IDENTITY{};

} // namespace engine
