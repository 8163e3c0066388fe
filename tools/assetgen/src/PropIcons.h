// The four props as icons: hammer, bomb, cross bomb and reshuffle (prop kinds 0 to 3).
#pragma once

#include "Draw.h"

namespace glimmerdeep::assetgen {

Rgb propColour(int kind);
void drawPropIcon(cairo_t* cr, int kind, double cx, double cy, double size);
void drawHammer(cairo_t* cr, double cx, double cy, double size, double angle);
void drawBomb(cairo_t* cr, double cx, double cy, double radius, bool cross);

} // namespace glimmerdeep::assetgen
