// Bursts, beams and stars: bright, additive-looking light in the colour of the piece that made them.
#include "Gems.h"
#include "Painter.h"

#include <cmath>

namespace glimmerdeep::assetgen {

namespace {

// Paints from back to front: glow, fourteen rays, ten sparks, white core. The random stream is
// seeded from the picture's name and read in a fixed order, ray angles first, then angle, distance
// and size for each spark, so an extra draw shifts everything after it. The radius comes from the
// width alone, less a margin of 2.
void paintBurst(cairo_t* cr, const PaintJob& job) {
    double cx = job.width / 2.0;
    double cy = job.height / 2.0;
    Rgb c = gemColour(job.number);
    double R = job.width / 2.0 - 2;
    glow(cr, cx, cy, R, lighter(c, 0.2), 0.75);
    // long and short rays, alternating
    Rng rng(job.name);
    for (int i = 0; i < 14; ++i) {
        // Rays stand 2 * pi / 14, about 0.449, apart. The jitter can bring two neighbours no
        // closer than about 0.289, so they keep their order and long still alternates with short.
        double a = 2 * kPi * i / 14 + rng.range(-0.08, 0.08);
        double len = (i % 2 == 0 ? 0.98 : 0.68) * R;
        // Each ray is a triangle: two base corners 0.12 R to either side of the centre, at right
        // angles to the ray, and a tip at len.
        cairo_move_to(cr, cx + R * 0.12 * std::cos(a - kPi / 2), cy + R * 0.12 * std::sin(a - kPi / 2));
        cairo_line_to(cr, cx + len * std::cos(a), cy + len * std::sin(a));
        cairo_line_to(cr, cx + R * 0.12 * std::cos(a + kPi / 2), cy + R * 0.12 * std::sin(a + kPi / 2));
        cairo_close_path(cr);
        // The gradient ends at this ray's own length, so short rays fade out at their tips just as
        // long ones do.
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, len);
        Rgb l = lighter(c, 0.6);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.35, l.r, l.g, l.b, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // a ring of sparks and a white-hot core
    for (int i = 0; i < 10; ++i) {
        double a = rng.range(0, 2 * kPi);
        double d = rng.range(0.45, 0.85) * R;
        sparkle(cr, cx + d * std::cos(a), cy + d * std::sin(a), rng.range(7, 14), 0.95);
    }
    glow(cr, cx, cy, R * 0.42, {1, 1, 1}, 1.0);
    starPath(cr, cx, cy, 4, R * 0.3, R * 0.08, kPi / 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

// A beam of light starting at one edge of the picture and fading towards the other.
void beam(cairo_t* cr, const PaintJob& job, bool horizontal, bool startsAtLowEdge, Rgb c,
          double coreFraction) {
    double w = job.width;
    double h = job.height;
    double length = horizontal ? w : h;
    double thickness = horizontal ? h : w;
    cairo_save(cr);
    if (!horizontal) {
        // draw as if horizontal, then turn: x along the beam, y across it
        cairo_translate(cr, w, 0);
        // With the shift above, a beam point (x, y) lands on (w - y, x): in a picture 60 wide,
        // (10, 20) goes to (40, 10). So x runs down the picture, and one drawing serves both
        // directions.
        cairo_rotate(cr, kPi / 2);
    }
    // Mirrors x into length - x, so the start of the beam at x = 0 falls on the far edge; for a
    // turned beam that is the bottom.
    if (!startsAtLowEdge) {
        cairo_translate(cr, length, 0);
        cairo_scale(cr, -1, 1);
    }
    // profile across the beam: wide coloured glow, then a white core
    cairo_push_group(cr);
    cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, 0, thickness);
    cairo_pattern_add_color_stop_rgba(across, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(across, 0.3, c.r, c.g, c.b, 0.55);
    // The pale edges of the core sit at 0.5 plus and minus half of coreFraction: 0.22 gives 0.39
    // and 0.61. Keep the fraction under 0.4, or these stops pass the coloured ones at 0.3 and 0.7.
    cairo_pattern_add_color_stop_rgba(across, 0.5 - coreFraction / 2, lighter(c, 0.6).r, lighter(c, 0.6).g,
                                      lighter(c, 0.6).b, 0.95);
    cairo_pattern_add_color_stop_rgba(across, 0.5, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(across, 0.5 + coreFraction / 2, lighter(c, 0.6).r, lighter(c, 0.6).g,
                                      lighter(c, 0.6).b, 0.95);
    cairo_pattern_add_color_stop_rgba(across, 0.7, c.r, c.g, c.b, 0.55);
    cairo_pattern_add_color_stop_rgba(across, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, across);
    cairo_rectangle(cr, 0, 0, length, thickness);
    cairo_fill(cr);
    cairo_pattern_destroy(across);
    // little bright motes along the beam
    Rng rng(job.name);
    for (int i = 0; i < 18; ++i) {
        double x = rng.range(0.05, 0.9) * length;
        double y = thickness / 2 + rng.range(-0.3, 0.3) * thickness;
        sparkle(cr, x, y, rng.range(3, 7), 0.9);
    }
    cairo_pattern_t* source = cairo_pop_group(cr);
    // along the beam: full strength at the start, fading out at the far end
    cairo_pattern_t* along = cairo_pattern_create_linear(0, 0, length, 0);
    // Only the alpha of a mask counts, so this black is never seen. Strength drops slowly to 0.85
    // at 0.7 of the length, then quickly to nothing.
    cairo_pattern_add_color_stop_rgba(along, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(along, 0.7, 0, 0, 0, 0.85);
    cairo_pattern_add_color_stop_rgba(along, 1, 0, 0, 0, 0);
    cairo_set_source(cr, source);
    cairo_mask(cr, along);
    cairo_pattern_destroy(along);
    cairo_pattern_destroy(source);
    // a flare where the beam leaves the piece
    glow(cr, 0, thickness / 2, thickness * 0.75, {1, 1, 1}, 0.9);
    cairo_restore(cr);
}

void paintBigStar(cairo_t* cr, const PaintJob& job) {
    double cx = job.width / 2.0;
    double cy = job.height / 2.0;
    double R = job.width / 2.0 - 2;
    glow(cr, cx, cy, R, {1, 0.9, 0.5}, 0.8);
    starPath(cr, cx, cy, 8, R * 0.95, R * 0.22, -kPi / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, R);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.4, 1, 0.95, 0.6, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.6, 0.1, 0.2);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    starPath(cr, cx, cy, 4, R * 0.6, R * 0.12, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
    glow(cr, cx, cy, R * 0.35, {1, 1, 1}, 1);
}

void goldStar(cairo_t* cr, double cx, double cy, double r, double rotation, double alpha) {
    glow(cr, cx, cy, r * 1.5, {1, 0.85, 0.3}, 0.6 * alpha);
    starPath(cr, cx, cy, 5, r, r * 0.45, rotation - kPi / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.2, cy - r * 0.3, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.85, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 0.8, 0.15, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.85, 0.5, 0.0, alpha);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 0.6, 0.35, 0, alpha);
    cairo_stroke(cr);
}

void paintGoldStarFrame(cairo_t* cr, const PaintJob& job) {
    double cx = job.width / 2.0;
    double cy = job.height / 2.0;
    // Number 13 shares the pattern but is a picture of its own, so it has to leave before the
    // frame arithmetic below.
    if (job.number == 13) {
        // the gold that flies to the counter: a coin trailing sparkle
        glow(cr, cx, cy, 30, {1, 0.85, 0.3}, 0.7);
        coin(cr, cx, cy, 19);
        sparkle(cr, cx + 14, cy - 14, 8, 1);
        sparkle(cr, cx - 16, cy + 12, 5, 0.9);
        return;
    }
    // twelve frames of a star that swells, turns and twinkles
    double t = (job.number - 1) / 12.0;
    // The pulse runs from 0.2 to 1, so the star's radius goes from 8.8 in frame 10 to 28 in frame
    // 4; frame 1 starts at 18.4.
    double pulse = 0.6 + 0.4 * std::sin(t * 2 * kPi);
    // A whole cycle turns the star by a fifth of a circle, after which five points look the same,
    // so frame 12 leads back into frame 1 without a jump.
    goldStar(cr, cx, cy, 24 * pulse + 4, t * 2 * kPi / 5, 1.0);
    sparkle(cr, cx, cy, 14 + 12 * pulse, 0.9);
}

} // namespace

// Patterns must be spelled as in the manifest, because the generator looks painters up by them and
// refuses to run on a mismatch. One painter serves all numbers of a %d pattern and reads
// job.number for the colour or frame.
void addEffectPainters(PainterTable& table) {
    table.add("playui/bomb/normal/%d.png", paintBurst);
    const struct {
        const char* pattern;
        bool horizontal;
        bool lowEdge;
    } beams[] = {{"playui/bomb/right%d.png", true, true},
                 {"playui/bomb/left%d.png", true, false},
                 {"playui/bomb/up%d.png", false, false},
                 {"playui/bomb/down%d.png", false, true}};
    // Pictures run top down, so a beam growing up from the piece starts at the picture's bottom edge.
    for (const auto& b : beams) {
        // Copied so that the painter holds plain values: it runs after this function has returned,
        // when the array is gone.
        bool horizontal = b.horizontal;
        bool lowEdge = b.lowEdge;
        table.add(b.pattern, [horizontal, lowEdge](cairo_t* cr, const PaintJob& job) {
            beam(cr, job, horizontal, lowEdge, gemColour(job.number), 0.22);
        });
    }
    const struct {
        const char* name;
        bool horizontal;
        bool lowEdge;
        bool wide;
    } cross[] = {{"playui/bomb/cross/right.png", true, true, false},
                 {"playui/bomb/cross/left.png", true, false, false},
                 {"playui/bomb/cross/up.png", false, false, false},
                 {"playui/bomb/cross/down.png", false, true, false},
                 {"playui/bomb/cross/right1.png", true, true, true},
                 {"playui/bomb/cross/left1.png", true, false, true},
                 {"playui/bomb/cross/up1.png", false, false, true},
                 {"playui/bomb/cross/down1.png", false, true, true}};
    for (const auto& b : cross) {
        bool horizontal = b.horizontal;
        bool lowEdge = b.lowEdge;
        bool wide = b.wide;
        table.add(b.name, [horizontal, lowEdge, wide](cairo_t* cr, const PaintJob& job) {
            // These names carry no number, so colour and core come from wide: orange with a core
            // from 0.44 to 0.56, or yellow with one from 0.35 to 0.65.
            beam(cr, job, horizontal, lowEdge, wide ? hexRgb(0xff8a1f) : hexRgb(0xffe15a), wide ? 0.12 : 0.3);
        });
    }
    table.add("playui/img_star.png", paintBigStar);
    table.add("playui/goldstar/%d.png", paintGoldStarFrame);
    table.add("playui/goldstar/stararrand.png", [](cairo_t* cr, const PaintJob& job) {
        sparkle(cr, job.width / 2.0, job.height / 2.0, job.width / 2.0 - 1, 1);
    });
}

} // namespace glimmerdeep::assetgen
