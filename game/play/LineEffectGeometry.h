#pragma once

#include "engine/Colour.hpp"
#include "engine/Geometry.hpp"

// Where one line of a colour piece's fan goes. The line is a DrawLineLayer whose anchor corner sits on the
// fan's origin; its box spans the offset to the target and the line runs across the box from the origin's
// corner to the target's corner.
struct LineEffectGeometry {
    engine::Point anchor; // the box corner placed on the origin
    engine::Size size;    // |offset| after the adjustment below
    engine::Point start;  // line start in the layer's own coordinates
    engine::Point end;    // line end in the layer's own coordinates
};

// Geometry for a target at `offset` from the fan's origin. A target straight to the right or left gets a
// box 10 units high, and one straight above or below a box 10 units wide, so that the line stays visible.
LineEffectGeometry lineEffectGeometry(engine::Point offset);

// Line colour for the kind of the targeted cell; kinds outside 1 to 7 draw white.
engine::Colour lineEffectColour(int kind);
