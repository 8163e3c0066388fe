// The six piece colours and shapes (and a seventh spare), drawn so that colour-blind players can tell them
// apart by shape alone: circle, rounded square, triangle, diamond, hexagon, star (and heart).
#pragma once

#include "Draw.h"

namespace glimmerdeep::assetgen {

Rgb gemColour(int kind);
void gemPath(cairo_t* cr, int kind, double cx, double cy, double radius);
void drawGem(cairo_t* cr, int kind, double cx, double cy, double radius);
void drawRainbowOrb(cairo_t* cr, double cx, double cy, double radius, int frame);

} // namespace glimmerdeep::assetgen
