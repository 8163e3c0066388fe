/*
 * Turns a prop kind into a base colour and a vector picture on a cairo context. drawPropIcon is
 * the dispatcher: it takes a centre and a box size, then nudges and scales the figure so that its
 * uneven outline sits well in that box. The hammer and the bomb are also open to callers who want
 * their own position, size or angle, as the animations do. The figures share no state beyond the
 * context, where they leave colours and line settings changed, so a caller sets its own before
 * drawing on.
 */
#include "PropIcons.h"

#include <cmath>

namespace glimmerdeep::assetgen {

// Any kind outside 0 to 2, negative ones included, gets the last colour. drawPropIcon falls back
// to the reshuffle picture in the same way, so colour and picture still agree.
Rgb propColour(int kind) {
    switch (kind) {
    case 0:
        return hexRgb(0xe08a2c);
    case 1:
        return hexRgb(0xd9453b);
    case 2:
        return hexRgb(0x8e4fd0);
    default:
        return hexRgb(0x17a59b);
    }
}

// The shape is laid out in units where size 60 means scale 1. The point cx, cy is not its middle:
// the head reaches 24 units above it and the handle 30 below, and the rotation turns about that
// point.
void drawHammer(cairo_t* cr, double cx, double cy, double size, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    double s = size / 60.0;
    cairo_scale(cr, s, s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // handle
    roundedRect(cr, -4.5, -10, 9, 40, 4);
    cairo_pattern_t* wood = cairo_pattern_create_linear(-5, 0, 5, 0);
    cairo_pattern_add_color_stop_rgb(wood, 0, 0.85, 0.55, 0.28);
    cairo_pattern_add_color_stop_rgb(wood, 1, 0.55, 0.3, 0.12);
    cairo_set_source(cr, wood);
    // Keeping the path lets the outline below follow the same shape. The pattern can be destroyed
    // straight after, because the context holds its own reference to it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(wood);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 0.25, 0.12, 0.05);
    cairo_stroke(cr);
    // head
    roundedRect(cr, -20, -24, 40, 18, 4);
    cairo_pattern_t* steel = cairo_pattern_create_linear(0, -24, 0, -6);
    cairo_pattern_add_color_stop_rgb(steel, 0, 0.92, 0.94, 0.98);
    cairo_pattern_add_color_stop_rgb(steel, 0.5, 0.62, 0.66, 0.74);
    cairo_pattern_add_color_stop_rgb(steel, 1, 0.38, 0.42, 0.5);
    cairo_set_source(cr, steel);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(steel);
    cairo_set_source_rgb(cr, 0.15, 0.16, 0.22);
    // The line width of 2 set for the handle still applies here, and it is scaled along with the
    // drawing.
    cairo_stroke(cr);
    roundedRect(cr, -17, -21, 34, 4, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Lengths are multiples of r, so the bomb scales as a whole. The order matters: the fuse starts
// about 0.9 r from the centre and the cap's lower left corner lies about 0.62 r from it, so the
// body painted later hides both joints.
void drawBomb(cairo_t* cr, double cx, double cy, double r, bool cross) {
    // fuse and spark
    cairo_new_path(cr);
    cairo_move_to(cr, cx + r * 0.5, cy - r * 0.75);
    cairo_curve_to(cr, cx + r * 0.8, cy - r * 1.2, cx + r * 1.1, cy - r * 0.9, cx + r * 1.05, cy - r * 1.3);
    cairo_set_line_width(cr, r * 0.14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 0.75, 0.6, 0.4);
    cairo_stroke(cr);
    glow(cr, cx + r * 1.05, cy - r * 1.3, r * 0.55, {1, 0.8, 0.2}, 0.9);
    sparkle(cr, cx + r * 1.05, cy - r * 1.3, r * 0.35, 1);
    // cap
    roundedRect(cr, cx + r * 0.25, cy - r * 0.95, r * 0.5, r * 0.38, r * 0.08);
    cairo_set_source_rgb(cr, 0.45, 0.47, 0.55);
    cairo_fill(cr);
    // body
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    Rgb body = cross ? hexRgb(0x4a2a7a) : hexRgb(0x2a2d3a);
    // The small inner circle sits up and left of the centre, which puts the highlight there. It
    // stays wholly inside the outer circle, so the gradient covers the full disc.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
    Rgb l = lighter(body, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(g, 1, darker(body, 0.5).r, darker(body, 0.5).g, darker(body, 0.5).b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, r * 0.08);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.08);
    cairo_stroke(cr);
    if (cross) {
        // a bright cross on the body: it clears a row and a column
        cairo_set_source_rgb(cr, 1, 0.85, 0.3);
        roundedRect(cr, cx - r * 0.62, cy - r * 0.14, r * 1.24, r * 0.28, r * 0.1);
        roundedRect(cr, cx - r * 0.14, cy - r * 0.62, r * 0.28, r * 1.24, r * 0.1);
        cairo_fill(cr);
    }
    // A unit circle under a stretched scale gives a tilted ellipse with half axes 0.3 r and 0.16
    // r. Cairo transforms points as they are added, so the path keeps its shape after the restore.
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.38, cy - r * 0.42);
    cairo_rotate(cr, -0.7);
    cairo_scale(cr, r * 0.3, r * 0.16);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
}

namespace {

void drawShuffle(cairo_t* cr, double cx, double cy, double r) {
    for (int half = 0; half < 2; ++half) {
        // The arcs are half turns with 0.35 radians cut off at both ends. The first runs from 0.35
        // to about 2.79 and the second starts at about 3.49, which leaves a gap of 0.7 for the
        // arrow head.
        double a0 = half * kPi + 0.35;
        double a1 = a0 + kPi - 0.7;
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_set_line_width(cr, r * 0.32);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_set_line_width(cr, r * 0.24);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_stroke(cr);
        // arrow head at the end of each arc
        double ex = cx + r * std::cos(a1);
        double ey = cy + r * std::sin(a1);
        // tx, ty points along the arc in its drawing direction and nx, ny points outwards. The tip
        // lies 0.45 r ahead along the tangent, about 0.42 radians on, so it stops short of the
        // next arc.
        double tx = -std::sin(a1);
        double ty = std::cos(a1);
        double nx = std::cos(a1);
        double ny = std::sin(a1);
        cairo_move_to(cr, ex + tx * r * 0.45, ey + ty * r * 0.45);
        cairo_line_to(cr, ex + nx * r * 0.35, ey + ny * r * 0.35);
        cairo_line_to(cr, ex - nx * r * 0.35, ey - ny * r * 0.35);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    // four tiny gems in the middle: the board gets redrawn
    const int kinds[] = {0xe8392b, 0x1f78e0, 0xf7dc1e, 0x13b07a};
    for (int i = 0; i < 4; ++i) {
        // The remainder picks the column and the quotient the row. Centres are 0.54 r apart and
        // the radius is 0.2 r, so the discs don't touch.
        double gx = cx + ((i % 2) ? 1 : -1) * r * 0.27;
        double gy = cy + ((i / 2) ? 1 : -1) * r * 0.27;
        cairo_arc(cr, gx, gy, r * 0.2, 0, 2 * kPi);
        setColour(cr, hexRgb(static_cast<uint32_t>(kinds[i])), 1);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.2);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        cairo_stroke(cr);
    }
}

} // namespace

// The bomb's fuse sticks out up and to the right, so its body is moved down and left to balance
// it. With size 100 the radius is 36, the body's centre is at -6, +8 and the fuse ends near +32,
// -39, within the box of 50 either way. The ring is even and needs no shift.
void drawPropIcon(cairo_t* cr, int kind, double cx, double cy, double size) {
    switch (kind) {
    case 0:
        drawHammer(cr, cx + size * 0.05, cy + size * 0.02, size * 1.05, -0.6);
        break;
    case 1:
        drawBomb(cr, cx - size * 0.06, cy + size * 0.08, size * 0.36, false);
        break;
    case 2:
        drawBomb(cr, cx - size * 0.06, cy + size * 0.08, size * 0.36, true);
        break;
    default:
        drawShuffle(cr, cx, cy, size * 0.36);
        break;
    }
}

} // namespace glimmerdeep::assetgen
