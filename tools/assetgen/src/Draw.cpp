/*
 * Drawing toolkit on top of cairo: colour arithmetic, a repeatable random source, path builders
 * and finished ornaments such as panels, buttons and coins. The builders only extend the context's
 * current path and leave painting to the caller, while the ornaments paint at once, layer over
 * layer from back to front. Colour channels are doubles from 0 to 1, and most shades come from
 * blending a base colour towards white or black. Each gradient is released by the function that
 * created it, after the context has taken its own reference.
 */
#include "Draw.h"

#include <algorithm>
#include <cmath>

namespace glimmerdeep::assetgen {

// Reads red, green and blue from the low 24 bits and ignores higher ones: 0xffb300 gives about (1,
// 0.70, 0).
Rgb hexRgb(uint32_t hex) {
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0};
}

// Blends each channel linearly, from a at t = 0 to b at t = 1. t is not clamped, so values outside
// that range can leave 0 to 1.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb lighter(Rgb c, double t) {
    return mix(c, {1, 1, 1}, t);
}
Rgb darker(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}

Rgb hsv(double hueDegrees, double saturation, double value) {
    double h = std::fmod(hueDegrees, 360.0);
    // fmod keeps the sign of its input, so a hue of -30 stays -30 here and becomes 330.
    if (h < 0) {
        h += 360.0;
    }
    // c is the spread between the strongest and weakest channel, x the middle one, and m lifts all
    // three to reach value. Hue 90, saturation 0.5, value 0.8 gives c = 0.4, x = 0.2, m = 0.4, and
    // so (0.6, 0.8, 0.4).
    double c = value * saturation;
    double x = c * (1 - std::fabs(std::fmod(h / 60.0, 2.0) - 1));
    double m = value - c;
    Rgb out{0, 0, 0};
    if (h < 60) {
        out = {c, x, 0};
    } else if (h < 120) {
        out = {x, c, 0};
    } else if (h < 180) {
        out = {0, c, x};
    } else if (h < 240) {
        out = {0, x, c};
    } else if (h < 300) {
        out = {x, 0, c};
    } else {
        out = {c, 0, x};
    }
    return {out.r + m, out.g + m, out.b + m};
}

void setColour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Hashes the seed byte by byte into the starting state, so the same text yields the same sequence
// of numbers.
Rng::Rng(std::string_view seed) : m_state(1469598103934665603ull) {
    for (char ch : seed) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be sign-extended
        // and seed differently across platforms.
        m_state ^= static_cast<unsigned char>(ch);
        m_state *= 1099511628211ull;
    }
    // Zero is a fixed point of the shifts and XORs in next(), which would then return 0 forever.
    if (m_state == 0) {
        m_state = 0x9e3779b97f4a7c15ull;
    }
}

double Rng::next() {
    // xorshift64*: small, fast and the same on every machine
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    // The multiplication scrambles the output only; the stored state stays the plain shifted
    // value.
    uint64_t v = m_state * 2685821657736338717ull;
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result is
    // at least 0 and always below 1.
    return static_cast<double>(v >> 11) / 9007199254740992.0;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so that the corner arcs cannot overlap: 100 by 20
    // with r = 28 uses 10 and becomes a capsule.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Vertex 0 lies at angle rotation, and -kPi / 2 puts it at the top because y points down. After
// cairo_new_sub_path the first line_to acts as a move_to, so no line runs in from an earlier
// shape.
void polygonPath(cairo_t* cr, double cx, double cy, int sides, double radius, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        double a = rotation + 2 * kPi * i / sides;
        cairo_line_to(cr, cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    cairo_close_path(cr);
}

// Alternates outer and inner vertices, starting with an outer tip at rotation. Five points make
// ten vertices, 36 degrees apart.
void starPath(cairo_t* cr, double cx, double cy, int points, double outer, double inner, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = rotation + kPi * i / points;
        double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// The middle stop makes the light drop quickly and then trail off: alpha 0.6 falls to 0.33 at 35%
// of the radius and 0 at the rim. The path should be empty on entry, since the arc joins on to any
// current point and would fill that shape too.
void glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.35, c.r, c.g, c.b, alpha * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void sparkle(cairo_t* cr, double cx, double cy, double size, double alpha) {
    glow(cr, cx, cy, size * 0.9, {1, 1, 0.85}, alpha * 0.6);
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - size);
    // Both control points lie close to the centre, which pulls each side inwards and leaves four
    // thin tips.
    cairo_curve_to(cr, cx + size * 0.12, cy - size * 0.12, cx + size * 0.12, cy - size * 0.12, cx + size, cy);
    cairo_curve_to(cr, cx + size * 0.12, cy + size * 0.12, cx + size * 0.12, cy + size * 0.12, cx, cy + size);
    cairo_curve_to(cr, cx - size * 0.12, cy + size * 0.12, cx - size * 0.12, cy + size * 0.12, cx - size, cy);
    cairo_curve_to(cr, cx - size * 0.12, cy - size * 0.12, cx - size * 0.12, cy - size * 0.12, cx, cy - size);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

void glowStroke(cairo_t* cr, Rgb c, double width, double alpha) {
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const int layers = 6;
    for (int i = layers; i >= 1; --i) {
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        cairo_set_line_width(cr, width * i / layers * 2.2);
        setColour(cr, c, alpha * 0.22);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, width * 0.45);
    setColour(cr, lighter(c, 0.75), alpha);
    cairo_stroke(cr);
    cairo_path_destroy(path);
}

void panel(cairo_t* cr, double x, double y, double w, double h, Rgb body, Rgb border) {
    // Corners take 18% of the shorter side, up to 28: a side of 100 gives 18, a side of 300 gives
    // 28.
    double r = std::min(28.0, std::min(w, h) * 0.18);
    // drop shadow
    roundedRect(cr, x + 2, y + 6, w - 4, h - 6, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    // outer border
    roundedRect(cr, x, y, w, h - 4, r);
    cairo_pattern_t* b = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(b, 0, lighter(border, 0.45).r, lighter(border, 0.45).g,
                                     lighter(border, 0.45).b);
    cairo_pattern_add_color_stop_rgb(b, 0.5, border.r, border.g, border.b);
    cairo_pattern_add_color_stop_rgb(b, 1, darker(border, 0.35).r, darker(border, 0.35).g,
                                     darker(border, 0.35).b);
    cairo_set_source(cr, b);
    cairo_fill(cr);
    cairo_pattern_destroy(b);
    // body
    double inset = 7;
    // The body sits 7 inside the border on every side, so w must exceed 14 and h must exceed 18.
    roundedRect(cr, x + inset, y + inset, w - 2 * inset, h - 4 - 2 * inset, r - inset / 2);
    cairo_pattern_t* f = cairo_pattern_create_linear(0, y, 0, y + h);
    Rgb top = lighter(body, 0.18);
    Rgb bottom = darker(body, 0.3);
    cairo_pattern_add_color_stop_rgb(f, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(f, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, f);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(f);
    cairo_set_line_width(cr, 2);
    setColour(cr, darker(border, 0.55), 0.8);
    cairo_stroke(cr);
    // sheen on the upper part
    cairo_save(cr);
    roundedRect(cr, x + inset, y + inset, w - 2 * inset, h - 4 - 2 * inset, r - inset / 2);
    // The clip holds the following paint inside the rounded body; without it the sheen would spill
    // over the border and beyond.
    cairo_clip(cr);
    cairo_pattern_t* s = cairo_pattern_create_linear(0, y, 0, y + std::min(120.0, h * 0.4));
    cairo_pattern_add_color_stop_rgba(s, 0, 1, 1, 1, 0.16);
    cairo_pattern_add_color_stop_rgba(s, 1, 1, 1, 1, 0);
    cairo_set_source(cr, s);
    cairo_paint(cr);
    cairo_pattern_destroy(s);
    cairo_restore(cr);
}

// The face is 6 shorter than the button and slides over a fixed lip. Released, it ends at y + h -
// 6 and shows 6 of the lip; pressed, it sinks by 4 and shows 2. The lip is shaded from base rather
// than face, so its colour stays the same in both states.
void buttonBody(cairo_t* cr, double x, double y, double w, double h, Rgb base, bool pressed) {
    double r = h * 0.32;
    double sink = pressed ? 4 : 0;
    Rgb face = pressed ? darker(base, 0.22) : base;
    // base/shadow lip
    roundedRect(cr, x + 1, y + 5, w - 2, h - 5, r);
    setColour(cr, darker(base, 0.6), 1);
    cairo_fill(cr);
    roundedRect(cr, x + 1, y + sink, w - 2, h - 6, r);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y + sink, 0, y + sink + h - 6);
    Rgb top = lighter(face, 0.35);
    Rgb bottom = darker(face, 0.18);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, face.r, face.g, face.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 2.5);
    setColour(cr, lighter(base, 0.7), pressed ? 0.35 : 0.8);
    cairo_stroke(cr);
    // glossy top half
    roundedRect(cr, x + 6, y + sink + 4, w - 12, (h - 6) * 0.42, r * 0.8);
    cairo_set_source_rgba(cr, 1, 1, 1, pressed ? 0.08 : 0.22);
    cairo_fill(cr);
    if (pressed) {
        // Drawn last so that it also dims the light rim; half of the 6 wide stroke falls inside
        // the face.
        roundedRect(cr, x + 1, y + sink, w - 2, h - 6, r);
        cairo_set_line_width(cr, 6);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_stroke(cr);
    }
}

void roundButtonBody(cairo_t* cr, double cx, double cy, double radius, Rgb base) {
    // The dark disc sits 3 lower than the face, leaving a crescent visible underneath.
    cairo_arc(cr, cx, cy + 3, radius, 0, 2 * kPi);
    setColour(cr, darker(base, 0.6), 1);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius - 1, 0, 2 * kPi);
    cairo_pattern_t* g =
        cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.4, radius * 0.1, cx, cy, radius);
    Rgb top = lighter(base, 0.45);
    Rgb bottom = darker(base, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 3);
    setColour(cr, lighter(base, 0.75), 0.85);
    cairo_stroke(cr);
    cairo_save(cr);
    // Builds the gloss as a flattened circle in the upper half. At radius 40 it is centred 18
    // above the middle, with half-axes of 28 and 15.2.
    cairo_translate(cr, cx, cy - radius * 0.45);
    cairo_scale(cr, radius * 0.7, radius * 0.38);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_fill(cr);
}

void coin(cairo_t* cr, double cx, double cy, double radius) {
    cairo_arc(cr, cx, cy + radius * 0.08, radius, 0, 2 * kPi);
    setColour(cr, hexRgb(0x8a5a00), 1);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius * 0.96, 0, 2 * kPi);
    cairo_pattern_t* g =
        cairo_pattern_create_radial(cx - radius * 0.35, cy - radius * 0.35, radius * 0.05, cx, cy, radius);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.97, 0.7);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 1.0, 0.8, 0.15);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.8, 0.52, 0.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, cx, cy, radius * 0.72, 0, 2 * kPi);
    // The ring scales with the coin but stays at least 1 wide, which takes effect below a radius
    // of about 11.
    cairo_set_line_width(cr, std::max(1.0, radius * 0.09));
    cairo_set_source_rgba(cr, 0.65, 0.4, 0.0, 0.8);
    cairo_stroke(cr);
    starPath(cr, cx, cy, 5, radius * 0.45, radius * 0.2, -kPi / 2);
    cairo_set_source_rgba(cr, 0.72, 0.45, 0.0, 0.9);
    cairo_fill(cr);
    cairo_arc(cr, cx - radius * 0.35, cy - radius * 0.4, radius * 0.22, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
}

// Covers w by h from the origin of the current coordinates, so translate first to place it
// elsewhere.
void verticalGradient(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

} // namespace glimmerdeep::assetgen
