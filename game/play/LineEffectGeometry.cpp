/*
 * Turns the offset from a fan's origin to a target into the box, anchor and line ends of a line
 * layer, and maps a cell kind to a colour.
 */
#include "play/LineEffectGeometry.h"

#include <cmath>

// The signs of d choose the case, and each axis belongs to exactly one: right to the first, up to
// the second, left to the third, down to the fourth. (-30, 40) gives anchor (1, 0), start (30, 0),
// end (0, 40).
LineEffectGeometry lineEffectGeometry(engine::Point d) {
    LineEffectGeometry g;
    if (d.x > 0 && d.y >= 0) {
        if (d.y == 0) {
            d.y = 10;
        }
        g.anchor = {0, 0};
        g.start = {0, 0};
        g.end = {std::fabs(d.x), std::fabs(d.y)};
    } else if (d.x <= 0 && d.y > 0) {
        if (d.x == 0) {
            d.x = 10;
        }
        g.anchor = {1, 0};
        g.start = {std::fabs(d.x), 0};
        g.end = {0, std::fabs(d.y)};
    } else if (d.x < 0 && d.y <= 0) {
        if (d.y == 0) {
            d.y = 10;
        }
        g.anchor = {1, 1};
        g.start = {std::fabs(d.x), std::fabs(d.y)};
        g.end = {0, 0};
    } else if (d.x >= 0 && d.y < 0) {
        if (d.x == 0) {
            d.x = 10;
        }
        g.anchor = {0, 1};
        g.start = {0, std::fabs(d.y)};
        g.end = {std::fabs(d.x), 0};
    } else {
        // The target is the origin itself: an empty line.
        g.anchor = {0, 0};
        g.start = {0, 0};
        g.end = {0, 0};
    }
    // Taken after the branches so that it includes a substituted 10: (50, 0) gives (50, 10).
    g.size = {std::fabs(d.x), std::fabs(d.y)};
    return g;
}

engine::Colour lineEffectColour(int kind) {
    switch (kind) {
    case 2:
        return {41, 205, 32};
    case 3:
        return {255, 187, 229};
    case 4:
        return {88, 175, 225};
    case 5:
        return {254, 248, 42};
    case 6:
        return {252, 50, 48};
    case 7:
        return {253, 82, 0};
    default:
        return {255, 255, 255};
    }
}
