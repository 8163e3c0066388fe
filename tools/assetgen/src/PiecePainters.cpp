// Pieces, the special pieces, the drops they carry, and the stones with their break frames.
#include "Gems.h"
#include "Painter.h"

#include <cmath>
#include <string>
#include <vector>

namespace glimmerdeep::assetgen {

namespace {

// The plain gem uses this radius as it is. Line pieces and area pieces subtract from it to make
// room for their rim or ring.
constexpr double kGemRadius = 31;

// Dividing by 2.0 keeps the half pixel: a width of 75 gives 37.5, where an integer division would
// give 37.
double centreX(const PaintJob& job) {
    return job.width / 2.0;
}
double centreY(const PaintJob& job) {
    return job.height / 2.0;
}

// Builds the head pointing right around the origin and lets the transform turn and place it. The
// line width, the line join and the colour stay set for the caller afterwards.
void arrowHead(cairo_t* cr, double x, double y, double angle, double size) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, size, 0);
    cairo_line_to(cr, -size * 0.6, -size * 0.8);
    cairo_line_to(cr, -size * 0.6, size * 0.8);
    cairo_close_path(cr);
    // Restoring drops the rotation but not the path, which cairo does not count as part of the
    // saved state. The points stay where the transform put them.
    cairo_restore(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 0.1, 0.05, 0.2, 0.9);
    // The dark stroke comes first, so the white fill covers its inner half and a dark edge of 1
    // remains outside.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

// Row pieces have stripes across, column pieces stripes down, both with arrows pointing along the sweep.
void paintLinePiece(cairo_t* cr, const PaintJob& job, bool across) {
    double cx = centreX(job);
    double cy = centreY(job);
    gemPath(cr, job.number, cx, cy, kGemRadius);
    // The glow is laid under the gem, and the gem is drawn 1 smaller, so a bright rim remains
    // visible around it.
    glowStroke(cr, {1, 1, 1}, 3.5, 0.8);
    drawGem(cr, job.number, cx, cy, kGemRadius - 1);
    cairo_save(cr);
    gemPath(cr, job.number, cx, cy, kGemRadius - 2);
    // A clip can only be narrowed until the state is restored, hence the save before it. Without
    // the restore the arrows, which sit near the picture's edge, would be cut off as well.
    cairo_clip(cr);
    for (int i = -1; i <= 1; ++i) {
        // The stripes are centred at -13, 0 and 13 from the middle. Each is 6.4 thick, so 3.2 is
        // taken off to get its near edge, and 6.6 stays free between two stripes.
        double off = i * 13.0;
        if (across) {
            // The stripe runs over the full width, and the clip trims it to the gem's shape.
            cairo_rectangle(cr, 0, cy + off - 3.2, job.width, 6.4);
        } else {
            cairo_rectangle(cr, cx + off - 3.2, 0, 6.4, job.height);
        }
        cairo_set_source_rgba(cr, 0.15, 0.05, 0.25, 0.35);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    if (across) {
        // The tip lies size away from the given point, so 6 with a size of 6 puts it exactly on
        // the picture's edge.
        arrowHead(cr, 6, cy, kPi, 6);
        arrowHead(cr, job.width - 6, cy, 0, 6);
    } else {
        // Picture y grows downwards, so -kPi / 2 points up and kPi / 2 points down.
        arrowHead(cr, cx, 6, -kPi / 2, 6);
        arrowHead(cr, cx, job.height - 6, kPi / 2, 6);
    }
}

// Area pieces sit inside a bright ring.
void paintAreaPiece(cairo_t* cr, const PaintJob& job) {
    // Area pieces sit inside a bright ring of energy in their own colour, with four sparks on it.
    double cx = centreX(job);
    double cy = centreY(job);
    Rgb c = gemColour(job.number);
    // The gem shrinks to a radius of 26, which leaves a gap to the ring at 35.
    drawGem(cr, job.number, cx, cy, kGemRadius - 5);
    // Clears any path left over, because an arc is joined to an existing current point by a
    // straight line.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 35, 0, 2 * kPi);
    glowStroke(cr, lighter(c, 0.3), 4, 1.0);
    // The circle is traced again, so the thin white core does not rely on the path that glowStroke
    // leaves behind.
    cairo_arc(cr, cx, cy, 35, 0, 2 * kPi);
    cairo_set_line_width(cr, 2.2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        // The sparks sit on the diagonals, at 45, 135, 225 and 315 degrees. The first is about
        // 24.7 right of and below the centre.
        double a = kPi / 4 + i * kPi / 2;
        sparkle(cr, cx + 35 * std::cos(a), cy + 35 * std::sin(a), 7, 1);
    }
}

void paintGoldDrop(cairo_t* cr, const PaintJob& job) {
    // A coin in the lower right corner and a glitter of gold along the rim: the piece stays visible, and
    // the drop cannot be mistaken for the ring of an area piece.
    Rng rng(job.name);
    // The random numbers are seeded with the file name and drawn in a fixed order: angle,
    // distance, size. Another draw or a changed order moves the glitter that follows.
    for (int i = 0; i < 6; ++i) {
        double a = rng.range(0, 2 * kPi);
        double d = rng.range(30, 37);
        sparkle(cr, job.width / 2.0 + d * std::cos(a), job.height / 2.0 + d * std::sin(a), rng.range(3, 5.5),
                1);
    }
    // The glow has a radius of 20 under a coin of 14, so it shows as a halo 6 wide.
    glow(cr, job.width - 17, job.height - 17, 20, {1, 0.8, 0.2}, 0.7);
    coin(cr, job.width - 17, job.height - 17, 14);
    sparkle(cr, job.width - 27, job.height - 29, 6, 1);
}

// Puts a small clock in the upper right corner, away from the lower right one that the gold drop
// uses. The disc of radius 12 over the one of 15 leaves a blue rim 3 wide.
void paintTimeDrop(cairo_t* cr, const PaintJob& job) {
    double bx = job.width - 18;
    double by = 18;
    glow(cr, bx, by, 22, {0.5, 0.9, 1}, 0.7);
    cairo_arc(cr, bx, by, 15, 0, 2 * kPi);
    setColour(cr, hexRgb(0x0b6fa8), 1);
    cairo_fill(cr);
    cairo_arc(cr, bx, by, 12, 0, 2 * kPi);
    setColour(cr, hexRgb(0xf4fbff), 1);
    cairo_fill(cr);
    for (int i = 0; i < 12; ++i) {
        double a = i * kPi / 6;
        // A move_to for every tick starts a separate line, so the twelve ticks, 30 degrees apart,
        // go into one path and one stroke.
        cairo_move_to(cr, bx + 9.5 * std::cos(a), by + 9.5 * std::sin(a));
        cairo_line_to(cr, bx + 11 * std::cos(a), by + 11 * std::sin(a));
    }
    cairo_set_line_width(cr, 1.2);
    setColour(cr, hexRgb(0x0b6fa8), 1);
    cairo_stroke(cr);
    // Both hands start again from the centre as separate lines. The round caps set below cover the
    // place where they meet.
    cairo_move_to(cr, bx, by);
    cairo_line_to(cr, bx, by - 8);
    cairo_move_to(cr, bx, by);
    cairo_line_to(cr, bx + 6, by + 2);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, hexRgb(0xd6322a), 1);
    cairo_stroke(cr);
    TextStyle style;
    style.size = 15;
    style.colour = hexRgb(0xfff27a);
    style.outline = 2.2;
    style.outlineColour = hexRgb(0x063a5c);
    // The text is centred 22 below the clock's centre, while the disc ends at 15. The outline
    // keeps it readable on whatever gem lies beneath.
    centredText(cr, Lang::English, "+3", bx - 2, by + 22, style);
}

// A lumpy rock outline, the same for every picture of one stone family.
std::vector<std::pair<double, double>> rockOutline(std::string_view seed, double cx, double cy, double rx,
                                                   double ry) {
    Rng rng(seed);
    std::vector<std::pair<double, double>> pts;
    const int n = 11;
    for (int i = 0; i < n; ++i) {
        // The points are about 0.57 radians apart and shift by at most 0.12, so neighbours cannot
        // change places and the outline does not cross itself.
        double a = 2 * kPi * i / n + rng.range(-0.12, 0.12);
        // The factor stays at or below 1, so no corner leaves the ellipse given by rx and ry.
        double k = rng.range(0.86, 1.0);
        pts.emplace_back(cx + rx * k * std::cos(a), cy + ry * k * std::sin(a));
    }
    return pts;
}

// Adds a closed outline to the current path and leaves painting or clipping to the caller. After
// cairo_new_sub_path there is no current point, so the first cairo_line_to acts as a move.
void tracePolygon(cairo_t* cr, const std::vector<std::pair<double, double>>& pts) {
    cairo_new_sub_path(cr);
    for (auto [x, y] : pts) {
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// The base colour gives the body, its shading and the rim; the speck colour is used for the grain
// alone.
struct StoneLook {
    Rgb base;
    Rgb speck;
};

// Draws count jagged cracks running outwards from near the centre. Every crack takes the same
// number of random values, so crack 0 comes out the same whatever the count is, while the others
// turn with the spacing.
void drawCracks(cairo_t* cr, std::string_view seed, double cx, double cy, double size, int count) {
    Rng rng(seed);
    for (int c = 0; c < count; ++c) {
        // Cracks are spread evenly and then turned by up to 0.4 radians. With five of them the
        // spacing is 72 degrees and the shift at most about 23.
        double a = 2 * kPi * c / std::max(count, 1) + rng.range(-0.4, 0.4);
        double x = cx + rng.range(-4, 4);
        double y = cy + rng.range(-4, 4);
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        double len = size * rng.range(0.55, 0.9);
        int steps = 4;
        for (int s = 1; s <= steps; ++s) {
            double t = len * s / steps;
            double wobble = rng.range(-0.35, 0.35);
            // The wobble changes the angle, not the position, so the zigzag grows wider as the
            // crack runs outwards.
            cairo_line_to(cr, x + t * std::cos(a + wobble), y + t * std::sin(a + wobble));
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The stroke below uses up the path, so a copy is kept for the light line. The copy
        // belongs to this function and has to be destroyed.
        cairo_path_t* path = cairo_copy_path(cr);
        cairo_set_line_width(cr, 3.2);
        cairo_set_source_rgba(cr, 0.05, 0.04, 0.05, 0.9);
        cairo_stroke(cr);
        // Moving the origin before appending the copy shifts the light line down and right, as the
        // lit edge of a groove. The opposite move afterwards is needed, or the shift would add up
        // from crack to crack.
        cairo_translate(cr, 0.8, 1.2);
        cairo_append_path(cr, path);
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
        cairo_stroke(cr);
        cairo_translate(cr, -0.8, -1.2);
        cairo_path_destroy(path);
    }
}

// Builds a stone from back to front: shadow, body, rim, grain, cracks and pips. The family string
// seeds all the randomness, so pictures with the same size and family differ only in their look,
// cracks and pips.
void drawStone(cairo_t* cr, const PaintJob& job, const StoneLook& look, int hitPoints, int cracks,
               std::string_view family) {
    double cx = centreX(job);
    double cy = centreY(job);
    double rx = job.width / 2.0 - 3;
    double ry = job.height / 2.0 - 3;
    auto pts = rockOutline(family, cx, cy, rx, ry);
    cairo_save(cr);
    // The offset of (1, 3) applies only while the shadow's outline is traced. The path keeps it
    // after the restore, and the body is then traced in the true place.
    cairo_translate(cr, 1, 3);
    tracePolygon(cr, pts);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    tracePolygon(cr, pts);
    // The gradient starts up and left of the middle and ends beyond the rim at 1.2 times rx, so
    // the light seems to come from the upper left.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - rx * 0.3, cy - ry * 0.4, 2, cx, cy, rx * 1.2);
    Rgb l = lighter(look.base, 0.35);
    Rgb d = darker(look.base, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(g, 0.6, look.base.r, look.base.g, look.base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, d.r, d.g, d.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 2.5);
    setColour(cr, darker(look.base, 0.65), 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // speckles and a bevelled top edge give it grain
    cairo_save(cr);
    tracePolygon(cr, pts);
    // Speckles are scattered over the whole rectangle, and this clip keeps them on the rock.
    cairo_clip(cr);
    // The grain has its own seed, so a change to the number of speckles leaves the outline and the
    // cracks as they are.
    Rng rng(std::string(family) + "/grain");
    for (int i = 0; i < 60; ++i) {
        double x = rng.range(0, job.width);
        double y = rng.range(0, job.height);
        double r = rng.range(0.6, 2.2);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        bool light = rng.next() < 0.5;
        setColour(cr, light ? lighter(look.speck, 0.4) : darker(look.speck, 0.4), 0.35);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // hit points: cracks grow as the stone weakens, and pips say the number outright
    drawCracks(cr, std::string(family) + "/cracks", cx, cy, rx, cracks);
    for (int i = 0; i < hitPoints; ++i) {
        // The row of pips is centred whatever their number: three sit at -13, 0 and 13, two at
        // -6.5 and 6.5. With zero hit points the loop draws none.
        double px = cx + (i - (hitPoints - 1) / 2.0) * 13;
        double py = job.height - 15;
        cairo_arc(cr, px, py, 4.6, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0.05, 0.05, 0.08, 0.85);
        cairo_fill(cr);
        cairo_arc(cr, px, py, 3.2, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0.55, 0.95, 1.0, 1);
        cairo_fill(cr);
    }
}

// Three or more hit points give an unbroken stone, two give 2 cracks, and one or less gives 5.
int cracksFor(int hitPoints) {
    return hitPoints >= 3 ? 0 : hitPoints == 2 ? 2 : 5;
}

const StoneLook kDeepStone{hexRgb(0x7d8796), hexRgb(0x9aa4b4)};
const StoneLook kEarthStone{hexRgb(0x8a6a4a), hexRgb(0xa88a62)};

// Draws one frame of the break, chosen by job.number. Frames up to 3 show the whole stone being
// struck; later ones replace it with shards and dust whose places follow from t.
void paintStoneBreak(cairo_t* cr, const PaintJob& job) {
    double cx = centreX(job);
    double cy = centreY(job);
    int f = job.number;
    if (f <= 3) {
        // the blow lands: the stone shudders, cracks spread and a flash grows
        cairo_save(cr);
        // Even frames move the stone 2 to the left and odd ones 2 to the right, which gives the
        // shudder when they are played in turn.
        cairo_translate(cr, (f % 2 == 0 ? -2 : 2), 0);
        PaintJob inner = job;
        // The family string must equal the one registered for the whole stone, or the outline
        // would jump when the break starts. Zero hit points leaves out the pips, and the cracks
        // number 4, 6 and 8.
        drawStone(cr, inner, kDeepStone, 0, 2 + f * 2, "playui/stone");
        cairo_restore(cr);
        // The flash is drawn after the restore and so does not shudder. From frame 1 to 3 its
        // radius goes 28, 36, 44 and its opacity 0.25, 0.5, 0.75.
        glow(cr, cx, cy, 20.0 + f * 8, {1, 1, 0.9}, 0.25 * f);
        return;
    }
    // the stone flies apart in shards and dust
    double t = (f - 3) / 7.0;
    // The seed is fixed text and not the file name, so each shard keeps its direction, speed and
    // size from frame to frame. Only t changes: about 0.14 in frame 4 and 0.86 in frame 9.
    Rng rng("stone-shards");
    glow(cr, cx, cy, 38 * (1 - t) + 10, {1, 0.95, 0.8}, 0.6 * (1 - t));
    for (int i = 0; i < 12; ++i) {
        double a = 2 * kPi * i / 12 + rng.range(-0.2, 0.2);
        double speed = rng.range(0.6, 1.0);
        double dist = 6 + 34 * t * speed;
        double sx = cx + dist * std::cos(a);
        // The extra 10 * t * t pulls the shards down more and more, like falling under gravity.
        double sy = cy + dist * std::sin(a) + 10 * t * t;
        double size = rng.range(9, 16) * (1 - 0.45 * t);
        cairo_save(cr);
        cairo_translate(cr, sx, sy);
        cairo_rotate(cr, a + t * 3 * speed);
        // i % 3 makes triangles, four-sided and five-sided shards in turn.
        polygonPath(cr, 0, 0, 3 + i % 3, size, 0);
        cairo_restore(cr);
        setColour(cr, mix(kDeepStone.base, {1, 1, 1}, rng.range(0.1, 0.4)), 1 - t * 0.6);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.2);
        setColour(cr, darker(kDeepStone.base, 0.6), 1 - t * 0.6);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 16; ++i) {
        // The dust goes on with the same random sequence as the shards, so another draw in the
        // loop above would change the dust too.
        double a = rng.range(0, 2 * kPi);
        double dist = rng.range(4, 40) * t;
        cairo_arc(cr, cx + dist * std::cos(a), cy + dist * std::sin(a), rng.range(1, 3.5), 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0.85, 0.85, 0.8, 0.6 * (1 - t));
        cairo_fill(cr);
    }
}

} // namespace

// Here the "%d" of a pattern means different things: the gem's number for the jewels, the hit
// points for the stones and the frame for the break. A digit before it, as in "8%d", is a fixed
// part of the name.
void addPiecePainters(PainterTable& table) {
    table.add("playui/jewel/%d.png", [](cairo_t* cr, const PaintJob& job) {
        drawGem(cr, job.number, centreX(job), centreY(job), kGemRadius);
    });
    table.add("playui/jewel/%dhz.png",
              [](cairo_t* cr, const PaintJob& job) { paintLinePiece(cr, job, true); });
    table.add("playui/jewel/%dsz.png",
              [](cairo_t* cr, const PaintJob& job) { paintLinePiece(cr, job, false); });
    table.add("playui/jewel/%d3c3z.png", paintAreaPiece);
    table.add("playui/jewel/zys/%dzys.png", [](cairo_t* cr, const PaintJob& job) {
        drawRainbowOrb(cr, centreX(job), centreY(job), 33, job.number);
    });
    table.add("playui/jewel/goldsprite.png", paintGoldDrop);
    table.add("againsttime/threetime.png", paintTimeDrop);
    // The number sets both pips and cracks: 83 gives three pips and no crack, 81 gives one pip and
    // five cracks.
    table.add("playui/jewel/stone/8%d.png", [](cairo_t* cr, const PaintJob& job) {
        drawStone(cr, job, kDeepStone, job.number, cracksFor(job.number), "playui/stone");
    });
    table.add("exploreearth/stone/8%d.png", [](cairo_t* cr, const PaintJob& job) {
        drawStone(cr, job, kEarthStone, job.number, cracksFor(job.number), "exploreearth/stone");
    });
    table.add("playui/jewel/stone/bomb/0%d.png", paintStoneBreak);
}

} // namespace glimmerdeep::assetgen
