/*
 * Paints the mascot's head from fixed coordinates around the axis x = 75, as layers that cover one
 * another: horns and fins, head, snout, cheeks, gem, then eyes. The helpers share the context's
 * current path: one adds an ellipse to it, another fills it and leaves it in place for the outline
 * stroke. Changing the order of the layers changes what hides what.
 */
#include "Dragon.h"

#include "Draw.h"

#include <cmath>

namespace glimmerdeep::assetgen {

namespace {

// Adds a scaled unit circle to the path without painting it. The matrix is restored before the
// caller strokes, so the pen keeps an even width instead of being stretched with the shape. The
// radii must not be zero, because cairo rejects a scale that cannot be inverted.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

// Fills the current path and keeps it, so the caller can stroke the same outline next. The light
// spot sits up and to the left: for the head, with r = 48, it is centred at (60.6, 42.8).
void fillRadial(cairo_t* cr, double cx, double cy, double r, Rgb light, Rgb dark) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.4, r * 0.1, cx, cy, r * 1.2);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
}

// One eye; openness 1 is wide open, 0 shut.
void dragonEye(cairo_t* cr, double cx, double cy, double openness) {
    const Rgb lid = hexRgb(0x1f8a70);
    // Nearly shut eyes become one lash line. Angles grow clockwise on screen because y points
    // down, so this arc sags below its centre.
    if (openness <= 0.05) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy - 2, 11, kPi * 0.15, kPi * 0.85);
        cairo_set_line_width(cr, 3.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgb(cr, 0.08, 0.2, 0.16);
        cairo_stroke(cr);
        return;
    }
    ellipse(cr, cx, cy, 12, 14);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 0.08, 0.2, 0.16);
    cairo_stroke(cr);
    // The stroke above used up the path, so the ellipse is added again as a clip. It keeps iris,
    // pupil and lid inside the eye until the restore.
    cairo_save(cr);
    ellipse(cr, cx, cy, 12, 14);
    cairo_clip(cr);
    ellipse(cr, cx + 2, cy + 2, 7.5, 9.5);
    cairo_set_source_rgb(cr, 0.35, 0.15, 0.55);
    cairo_fill(cr);
    ellipse(cr, cx + 2, cy + 3, 4, 5.5);
    cairo_set_source_rgb(cr, 0.05, 0.02, 0.08);
    cairo_fill(cr);
    cairo_arc(cr, cx - 1.5, cy - 2.5, 2.8, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // the eyelid comes down from above as the eye closes
    double lidBottom = cy - 14 + 28 * (1 - openness);
    // With openness 1 the lid ends at cy - 14, the top of the eye; with 0.5 it ends at cy,
    // covering the upper half.
    cairo_rectangle(cr, cx - 14, cy - 16, 28, lidBottom - (cy - 16));
    setColour(cr, lid, 1);
    cairo_fill(cr);
    cairo_move_to(cr, cx - 13, lidBottom);
    cairo_line_to(cr, cx + 13, lidBottom);
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgb(cr, 0.08, 0.2, 0.16);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace

void drawDragon(cairo_t* cr, double openness) {
    const Rgb skin = hexRgb(0x2fbf8f);
    const Rgb belly = hexRgb(0xffe39a);
    const Rgb ink = hexRgb(0x0d3b2e);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // horns and ear fins behind the head
    for (int side = -1; side <= 1; side += 2) {
        // Multiplying each x offset by side mirrors the shapes: bx is 49 on the left and 101 on
        // the right.
        double bx = 75 + side * 26;
        cairo_move_to(cr, bx - 8 * side, 30);
        cairo_curve_to(cr, bx + 4 * side, 10, bx + 14 * side, 6, bx + 22 * side, 4);
        cairo_curve_to(cr, bx + 16 * side, 16, bx + 12 * side, 26, bx + 10 * side, 36);
        cairo_close_path(cr);
        setColour(cr, hexRgb(0xfff1c4), 1);
        cairo_fill_preserve(cr);
        setColour(cr, ink, 1);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_move_to(cr, 75 + side * 40, 50);
        cairo_line_to(cr, 75 + side * 72, 40);
        cairo_line_to(cr, 75 + side * 62, 58);
        cairo_line_to(cr, 75 + side * 72, 70);
        cairo_line_to(cr, 75 + side * 42, 72);
        cairo_close_path(cr);
        setColour(cr, hexRgb(0x7a5cd6), 1);
        cairo_fill_preserve(cr);
        setColour(cr, ink, 1);
        cairo_stroke(cr);
    }
    // head
    ellipse(cr, 75, 62, 48, 40);
    fillRadial(cr, 75, 62, 48, lighter(skin, 0.35), darker(skin, 0.35));
    setColour(cr, ink, 1);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // snout with nostrils and a smile
    ellipse(cr, 75, 88, 30, 20);
    fillRadial(cr, 75, 88, 30, lighter(belly, 0.4), darker(belly, 0.15));
    setColour(cr, ink, 1);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    ellipse(cr, 65, 84, 3, 2.2);
    ellipse(cr, 85, 84, 3, 2.2);
    setColour(cr, ink, 1);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 75, 90, 12, kPi * 0.2, kPi * 0.8);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // cheeks
    ellipse(cr, 40, 80, 7, 4.5);
    ellipse(cr, 110, 80, 7, 4.5);
    cairo_set_source_rgba(cr, 1, 0.45, 0.5, 0.55);
    cairo_fill(cr);
    // a glowing gem on the brow
    cairo_move_to(cr, 75, 26);
    cairo_line_to(cr, 82, 34);
    cairo_line_to(cr, 75, 42);
    cairo_line_to(cr, 68, 34);
    cairo_close_path(cr);
    setColour(cr, hexRgb(0x7fd8ff), 1);
    cairo_fill_preserve(cr);
    setColour(cr, ink, 1);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    sparkle(cr, 73, 31, 4, 1);
    // Both eyes sit 19 from the axis and share one openness, so they blink together.
    dragonEye(cr, 56, 56, openness);
    dragonEye(cr, 94, 56, openness);
}

} // namespace glimmerdeep::assetgen
