/*
 * Draws the playing pieces with cairo: a gem chosen by its kind number, and a rainbow orb chosen
 * by its animation frame. gemPath only lays down an outline, so the same shape serves as shadow,
 * body, clip and rim light, which drawGem stacks from back to front in shades of gemColour.
 * facetLines repeats some of the proportions of gemPath, so a change to a shape has to be made in
 * both.
 */
#include "Gems.h"

#include <cmath>

namespace glimmerdeep::assetgen {

Rgb gemColour(int kind) {
    // Hues spread as far apart as a colour-blind palette allows; the shapes carry the rest.
    switch (kind) {
    case 1:
        return hexRgb(0xe8392b); // red circle
    case 2:
        return hexRgb(0xf59a16); // orange square
    case 3:
        return hexRgb(0xf7dc1e); // yellow triangle
    case 4:
        return hexRgb(0x13b07a); // green diamond
    case 5:
        return hexRgb(0x1f78e0); // blue hexagon
    case 6:
        return hexRgb(0xb451d6); // purple star
    // Catches 0, negatives and anything above 6. gemPath has the same default, so an unexpected
    // number still draws as a complete silver heart.
    default:
        return hexRgb(0xd9e2ec); // silver heart
    }
}

// Adds the outline to the current path without painting it; the caller has to fill, stroke or
// clip. The radius is nominal, as each kind applies its own factors: the diamond, for one, reaches
// 1.1 r up and down.
void gemPath(cairo_t* cr, int kind, double cx, double cy, double r) {
    switch (kind) {
    case 1:
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r * 0.95, 0, 2 * kPi);
        break;
    case 2:
        roundedRect(cr, cx - r * 0.84, cy - r * 0.84, r * 1.68, r * 1.68, r * 0.3);
        break;
    case 3: {
        // a triangle with softened corners
        double tr = r * 1.18;
        // The three corners lie 1.18 r from a centre lowered by 0.16 r, so the triangle spans from
        // 1.02 r above cy to 0.75 r below it.
        double ty = cy + r * 0.16;
        cairo_new_sub_path(cr);
        for (int i = 0; i < 3; ++i) {
            double a = -kPi / 2 + 2 * kPi * i / 3;
            double px = cx + tr * std::cos(a);
            double py = ty + tr * std::sin(a);
            cairo_line_to(cr, px, py);
        }
        cairo_close_path(cr);
        break;
    }
    case 4:
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, cy - r * 1.1);
        cairo_line_to(cr, cx + r * 0.9, cy);
        cairo_line_to(cr, cx, cy + r * 1.1);
        cairo_line_to(cr, cx - r * 0.9, cy);
        cairo_close_path(cr);
        break;
    case 5:
        polygonPath(cr, cx, cy, 6, r, 0);
        break;
    case 6:
        starPath(cr, cx, cy + r * 0.06, 5, r * 1.12, r * 0.55, -kPi / 2);
        break;
    default:
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, cy + r * 0.95);
        cairo_curve_to(cr, cx - r * 1.35, cy + r * 0.05, cx - r * 0.9, cy - r * 1.15, cx, cy - r * 0.45);
        cairo_curve_to(cr, cx + r * 0.9, cy - r * 1.15, cx + r * 1.35, cy + r * 0.05, cx, cy + r * 0.95);
        cairo_close_path(cr);
        break;
    }
}

namespace {

void facetLines(cairo_t* cr, int kind, double cx, double cy, double r, Rgb c) {
    // Spokes are counted and turned to meet the corners of the shape; the star's ten go to five
    // tips and five inner corners. Circle and heart have no such set of corners and get eight.
    int sides = kind == 3 ? 3 : kind == 4 ? 4 : kind == 5 ? 6 : kind == 6 ? 10 : kind == 2 ? 4 : 8;
    double rot = kind == 3 || kind == 4 ? -kPi / 2 : kind == 2 ? -kPi / 4 : kind == 6 ? -kPi / 2 : 0;
    double ty = kind == 3 ? cy + r * 0.16 : cy;
    double inner = kind == 6 ? 0.3 : 0.48;
    cairo_save(cr);
    gemPath(cr, kind, cx, cy, r);
    cairo_clip(cr);
    // crown facets: spokes from the table to the rim
    cairo_set_line_width(cr, 1.2);
    for (int i = 0; i < sides; ++i) {
        double a = rot + 2 * kPi * i / sides;
        cairo_move_to(cr, cx + r * inner * std::cos(a), ty + r * inner * std::sin(a));
        cairo_line_to(cr, cx + r * 1.6 * std::cos(a), ty + r * 1.6 * std::sin(a));
    }
    setColour(cr, lighter(c, 0.6), 0.35);
    cairo_stroke(cr);
    // the table: a smaller copy of the shape, lighter
    gemPath(cr, kind, cx, ty - r * 0.02 - (kind == 3 ? r * 0.16 : 0), r * inner * (kind == 6 ? 1.5 : 1.0));
    cairo_pattern_t* t = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    Rgb hi = lighter(c, 0.55);
    cairo_pattern_add_color_stop_rgba(t, 0, hi.r, hi.g, hi.b, 0.75);
    cairo_pattern_add_color_stop_rgba(t, 1, c.r, c.g, c.b, 0.2);
    cairo_set_source(cr, t);
    cairo_fill(cr);
    cairo_pattern_destroy(t);
    cairo_restore(cr);
}

} // namespace

void drawGem(cairo_t* cr, int kind, double cx, double cy, double r) {
    Rgb c = gemColour(kind);
    // soft shadow below
    for (int i = 3; i >= 1; --i) {
        // Three nested copies, each black at 0.09: where all overlap the darkness adds up to about
        // 0.25, and towards the edge it thins out in steps.
        gemPath(cr, kind, cx + 1, cy + 3, r + i);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.09);
        cairo_fill(cr);
    }
    gemPath(cr, kind, cx, cy, r);
    cairo_pattern_t* body =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.45, r * 0.1, cx, cy, r * 1.25);
    Rgb l = lighter(c, 0.5);
    Rgb d = darker(c, 0.5);
    cairo_pattern_add_color_stop_rgb(body, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(body, 0.5, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(body, 1, d.r, d.g, d.b);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2.6);
    setColour(cr, darker(c, 0.6), 1);
    cairo_stroke(cr);

    facetLines(cr, kind, cx, cy, r, c);

    // bright rim light on the lower right, glint on the upper left
    cairo_save(cr);
    gemPath(cr, kind, cx, cy, r - 1.5);
    cairo_clip(cr);
    // This copy is moved up and left by 2.5, so its lower right edge falls inside the clip while
    // its upper left edge falls outside and is cut away.
    gemPath(cr, kind, cx - 2.5, cy - 2.5, r);
    cairo_set_line_width(cr, 2);
    setColour(cr, lighter(c, 0.7), 0.45);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.38, cy - r * 0.46);
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, r * 0.32, r * 0.15);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // Restoring before the fill is fine for the shape, since cairo stores path points already
    // transformed. With r = 20 the glint is an ellipse with half-axes 6.4 and 3.
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_fill(cr);
    sparkle(cr, cx - r * 0.5, cy - r * 0.55, r * 0.22, 0.9);
}

void drawRainbowOrb(cairo_t* cr, double cx, double cy, double r, int frame) {
    // outer halo
    glow(cr, cx, cy, r * 1.25, {1, 1, 1}, 0.45);
    // a colour wheel turning by one sixth per frame
    const int wedges = 72;
    for (int i = 0; i < wedges; ++i) {
        double a0 = 2 * kPi * i / wedges;
        // The extra 0.01 overlaps the next wedge and hides the hairline that antialiasing would
        // leave between them.
        double a1 = 2 * kPi * (i + 1) / wedges + 0.01;
        // Six frames make a full turn. The hue passes 360 on the way: wedge 71 in frame 6 asks for
        // 355 + 300 = 655.
        Rgb c = hsv(360.0 * i / wedges + 60.0 * (frame - 1), 0.85, 1.0);
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_close_path(cr);
        setColour(cr, c, 1);
        cairo_fill(cr);
    }
    // swirl arms for motion
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_clip(cr);
    for (int arm = 0; arm < 3; ++arm) {
        double base = 2 * kPi * arm / 3 + (frame - 1) * kPi / 3;
        cairo_new_path(cr);
        for (int s = 0; s <= 20; ++s) {
            double t = s / 20.0;
            double a = base + t * 2.2;
            // Each arm winds outward from 0.12 r to 0.97 r while turning through 2.2 radians,
            // drawn as twenty short lines.
            double rr = r * (0.12 + 0.85 * t);
            cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        }
        cairo_set_line_width(cr, r * 0.12);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // sphere shading: bright core, darker rim
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx - r * 0.25, cy - r * 0.3, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(shade, 0.35, 1, 1, 1, 0.15);
    cairo_pattern_add_color_stop_rgba(shade, 0.8, 0, 0, 0.1, 0.1);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0.05, 0, 0.2, 0.55);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgba(cr, 0.2, 0.1, 0.35, 0.9);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.35, cy - r * 0.45);
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, r * 0.35, r * 0.17);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
    // sparkles orbit the orb from frame to frame
    for (int s = 0; s < 3; ++s) {
        double a = (frame - 1) * kPi / 3 + s * 2 * kPi / 3;
        // Sizes of 0.2, 0.26 and 0.32 r tell the three apart, so the picture they make repeats
        // after six frames rather than two.
        sparkle(cr, cx + r * 0.95 * std::cos(a), cy + r * 0.95 * std::sin(a), r * (0.2 + 0.06 * s), 0.95);
    }
}

} // namespace glimmerdeep::assetgen
