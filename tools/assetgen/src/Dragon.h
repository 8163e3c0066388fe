// The dragon mascot, a friendly head with a gem on its brow, drawn on a 150 by 124 grid.
#pragma once

#include <cairo.h>

namespace glimmerdeep::assetgen {

// `openness` 1 draws the eyes wide open, 0 shut.
void drawDragon(cairo_t* cr, double openness);

} // namespace glimmerdeep::assetgen
