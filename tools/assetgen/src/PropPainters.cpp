// The prop bar's buttons and name plates, the prop guide's dimming, stencils and hints, and the hammer and
// bomb animations played on the board.
#include "Painter.h"
#include "PropIcons.h"

#include <cmath>

namespace glimmerdeep::assetgen {

namespace {

// Builds the button from back to front, with the icon last so that the gloss and glow stay behind
// it. The icon's size follows the width alone, so a much flatter button would let it spill over.
void paintPropButton(cairo_t* cr, const PaintJob& job, int kind) {
    double w = job.width;
    double h = job.height;
    Rgb c = propColour(kind);
    // This dark plate ends at h - 2 while the face above it ends at h - 7. The 5 pixels that show
    // below look like the button's thickness.
    roundedRect(cr, 3, 6, w - 6, h - 8, 22);
    setColour(cr, darker(c, 0.65), 1);
    cairo_fill(cr);
    roundedRect(cr, 3, 2, w - 6, h - 9, 22);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    Rgb top = lighter(c, 0.4);
    Rgb bottom = darker(c, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // A stroke lies half on either side of its path. The face starts 3 from the left and 2 from
    // the top, so the outer 1.5 pixels of the border still fit in the picture.
    cairo_set_line_width(cr, 3);
    setColour(cr, lighter(c, 0.75), 1);
    cairo_stroke(cr);
    roundedRect(cr, 10, 7, w - 20, h * 0.3, 14);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
    cairo_fill(cr);
    glow(cr, w / 2, h / 2, w * 0.42, {1, 1, 0.9}, 0.35);
    // The face runs from 2 to h - 7, so its middle is about 2 pixels above the picture's middle,
    // and the icon moves up with it.
    drawPropIcon(cr, kind, w / 2, h / 2 - 2, w * 0.72);
}

// Plate and border are both derived from the prop's colour, so a change in propColour carries over
// to the button, the plate and the hint's disc together.
void paintNamePlate(cairo_t* cr, const PaintJob& job, int kind, std::string_view chinese,
                    std::string_view english) {
    roundedRect(cr, 1, 1, job.width - 2, job.height - 2, job.height / 2.0);
    setColour(cr, darker(propColour(kind), 0.55), 0.92);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setColour(cr, lighter(propColour(kind), 0.5), 1);
    cairo_stroke(cr);
    TextStyle style;
    style.size = 19;
    style.colour = {1, 1, 1};
    style.shadow = false;
    // The last argument is 12 less than the plate's width, which leaves 6 on either side of the
    // centred text.
    centredText(cr, job.lang, say(job.lang, chinese, english), job.width / 2.0, job.height / 2.0, style,
                job.width - 12);
}

// The icon's place and size are fixed in pixels and don't follow the picture's height. The disc is
// 52 across, so the height has to be more than that to keep it inside the border.
void paintHint(cairo_t* cr, const PaintJob& job, int kind, std::string_view chinese,
               std::string_view english) {
    double w = job.width;
    double h = job.height;
    roundedRect(cr, 2, 2, w - 4, h - 4, h / 2.0 - 2);
    cairo_set_source_rgba(cr, 0.08, 0.04, 0.18, 0.88);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColour(cr, hexRgb(0xffd45a), 1);
    cairo_stroke(cr);
    cairo_arc(cr, 40, h / 2, 26, 0, 2 * kPi);
    setColour(cr, propColour(kind), 1);
    cairo_fill(cr);
    drawPropIcon(cr, kind, 40, h / 2, 46);
    TextStyle style;
    style.size = 26;
    style.colour = hexRgb(0xfff6d8);
    // The disc ends at x = 66, so starting at 78 leaves a gap of 12. With w - 100 as the width,
    // the text's space ends 22 before the right edge, clear of the rounded end.
    leftText(cr, job.lang, say(job.lang, chinese, english), 78, h / 2, style, w - 100);
}

void paintDim(cairo_t* cr, const PaintJob& job) {
    // Dark enough to push the rest of the screen back, never fully transparent: the stencil cuts the holes.
    cairo_pattern_t* g = cairo_pattern_create_radial(job.width / 2.0, job.height * 0.45, 100, job.width / 2.0,
                                                     job.height * 0.45, job.height * 0.75);
    // The first stop holds for everything within 100 pixels of the centre and the last one for
    // everything beyond the outer circle, as cairo extends gradients by default. The veil
    // therefore lets 40 percent through in the middle and 18 percent at the corners. The height
    // must be over 133 for the outer circle to be the larger one.
    cairo_pattern_add_color_stop_rgba(g, 0, 0.02, 0.0, 0.06, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.0, 0.0, 0.02, 0.82);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// The layout comes from the width alone and the sign has fixed pixel offsets, so the picture
// should be square and the sign doesn't grow with it. Both signs are centred 2 pixels above the
// middle, like the button's body.
void paintConfirm(cairo_t* cr, const PaintJob& job, bool ok) {
    double c = job.width / 2.0;
    roundButtonBody(cr, c, c - 2, c - 5, ok ? hexRgb(0x2fb34a) : hexRgb(0xd83b3b));
    // Drops whatever path the button body may have left, which the strokes below would otherwise
    // draw as part of the sign.
    cairo_new_path(cr);
    if (ok) {
        cairo_move_to(cr, c - 18, c - 2);
        cairo_line_to(cr, c - 5, c + 12);
        cairo_line_to(cr, c + 19, c - 16);
    } else {
        cairo_move_to(cr, c - 15, c - 17);
        cairo_line_to(cr, c + 15, c + 13);
        cairo_move_to(cr, c + 15, c - 17);
        cairo_line_to(cr, c - 15, c + 13);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 12);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    // The same path is stroked twice: 12 wide in faint black, then 8 wide in white. That leaves a
    // soft rim of 2 pixels around the sign, and preserving the path is what makes the second
    // stroke possible.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 8);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
}

// The frame number picks one of three angles, so it must be 1 to 3. The y axis points down and
// negative angles go up: from the pivot the head point lies at about -15, -81 in frame 1, at -63,
// -52 in frame 2 and at -82, -8 in frame 3.
void paintHammerSwing(cairo_t* cr, const PaintJob& job) {
    // The picture is shown 45 up and 45 right of the piece, so the blow lands at its lower left corner.
    // The grip stays at the right; the head swings from overhead down onto the piece.
    const double pivotX = job.width - 22.0;
    const double pivotY = job.height - 30.0;
    const double angles[] = {-1.75, -2.45, -3.05}; // direction from grip to head
    int f = job.number;
    double length = 82;
    double headX = pivotX + length * std::cos(angles[f - 1]);
    double headY = pivotY + length * std::sin(angles[f - 1]);
    if (f > 1) {
        cairo_new_path(cr);
        // The angles decrease as the hammer falls, so the trail needs the negative arc. From -1.75
        // to -2.45 it covers 0.7 radians, where cairo_arc would go the long way round. Frame 1 has
        // no earlier angle and so no trail.
        cairo_arc_negative(cr, pivotX, pivotY, length + 6, angles[f - 2], angles[f - 1]);
        cairo_set_line_width(cr, 6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
        cairo_stroke(cr);
    }
    // Only the last frame hits. The flash is painted before the hammer, so the head stays visible
    // on top of it.
    if (f == 3) {
        glow(cr, headX, headY + 14, 36, {1, 1, 0.8}, 0.9);
        starPath(cr, headX, headY + 14, 8, 28, 11, 0.2);
        cairo_set_source_rgba(cr, 1, 0.95, 0.6, 0.95);
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, pivotX, pivotY);
    // The unturned hammer points up, which is the direction -pi/2, so a quarter turn is added to
    // aim it along the angle. At scale 104 / 60 the middle of the head then lies 92 from the pivot
    // and the handle's end 14 from it.
    cairo_rotate(cr, angles[f - 1] + kPi / 2);
    // drawHammer draws the head up and the grip down: put the grip on the pivot
    drawHammer(cr, 0, -length + 16, 104, 0);
    cairo_restore(cr);
}

// Frames 1 to 5 show the bomb about to go off, and later frames draw the blast from one progress
// value. That value reaches 1 at frame 32. Higher numbers would push the ring's and the sparks'
// strength below zero.
void paintExplosion(cairo_t* cr, const PaintJob& job) {
    int f = job.number;
    double c = job.width / 2.0;
    if (f <= 5) {
        // the fuse burns down and the bomb swells
        double s = 1 + 0.05 * f;
        // The radius grows from 35.7 in frame 1 to 42.5 in frame 5. The glow comes after the bomb,
        // so it brightens the body too, with its strength rising from 0.12 to 0.6.
        drawBomb(cr, c, c + 6, 34 * s, false);
        glow(cr, c, c, 40 + f * 10, {1, 0.6, 0.2}, 0.12 * f);
        return;
    }
    double t = (f - 5) / 27.0; // 0 at the blast, near 1 as the last wisps of smoke go
    // The seed is the same for all frames, so a puff or a spark keeps its own random offsets and
    // moves only with t. This relies on the same number of draws in the same order: the smoke
    // takes 24 before the sparks begin, and the fireball takes none, so its absence in late frames
    // changes nothing.
    Rng rng("bomb-smoke");
    // smoke puffs drifting out and fading
    for (int i = 0; i < 12; ++i) {
        double a = 2 * kPi * i / 12 + rng.range(-0.2, 0.2);
        // The square root makes the smoke shoot out and then slow down. At t = 0.25 the base
        // distance is already 60 of the final 90.
        double d = (30 + 60 * std::sqrt(t)) * rng.range(0.7, 1.0);
        double r = 20 + 22 * t;
        cairo_arc(cr, c + d * std::cos(a), c + d * std::sin(a) - 12 * t, r, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0.35, 0.3, 0.32, 0.6 - 0.35 * t);
        cairo_fill(cr);
    }
    // the fireball, hot early and fading
    double fire = std::max(0.0, 1 - t * 1.4);
    // The fire reaches zero at t of about 0.71, so frame 24 is the last to show it and the smoke
    // goes on alone.
    if (fire > 0) {
        double R = 50 + 60 * std::sqrt(t);
        // From wide to narrow and from orange to nearly white, so the hottest colour ends up on
        // top in the middle.
        glow(cr, c, c, R * 1.4, {1, 0.4, 0.05}, fire);
        glow(cr, c, c, R * 0.95, {1, 0.75, 0.2}, fire);
        glow(cr, c, c, R * 0.5, {1, 1, 0.85}, fire);
        // tongues of flame
        for (int i = 0; i < 9; ++i) {
            // The nine flames are evenly spaced, and adding t turns the whole wreath slowly. Their
            // radii shrink with the fire but never below 4 and 2, so the stars don't collapse to a
            // point.
            double a = 2 * kPi * i / 9 + t;
            starPath(cr, c + R * 0.55 * std::cos(a), c + R * 0.55 * std::sin(a), 5, R * 0.35 * fire + 4,
                     R * 0.15 * fire + 2, a);
            cairo_set_source_rgba(cr, 1, 0.8, 0.3, 0.8 * fire);
            cairo_fill(cr);
        }
    }
    // the shock ring
    double ring = 30 + 80 * t;
    cairo_new_path(cr);
    cairo_arc(cr, c, c, ring, 0, 2 * kPi);
    cairo_set_line_width(cr, 10 * (1 - t) + 1);
    cairo_set_source_rgba(cr, 1, 0.95, 0.8, 0.8 * (1 - t));
    cairo_stroke(cr);
    // sparks
    for (int i = 0; i < 10; ++i) {
        double a = rng.range(0, 2 * kPi);
        // The distance is a multiple of the ring's radius, so the sparks travel outwards with the
        // shock ring.
        double d = ring * rng.range(0.6, 1.05);
        sparkle(cr, c + d * std::cos(a), c + d * std::sin(a), 8 * (1 - t) + 2, 1 - t);
    }
}

} // namespace

// Ties picture paths to the painters above. The position in the button list is the prop kind, and
// the file names are no guide to it: the picture with rowcol in its name shows the bomb, kind 1.
void addPropPainters(PainterTable& table) {
    const char* buttons[] = {"playui/propbtn/elimiteone.png", "playui/propbtn/elimiterowcol.png",
                             "playui/propbtn/elimitecross.png", "playui/propbtn/rearrange.png"};
    for (int kind = 0; kind < 4; ++kind) {
        table.add(buttons[kind],
                  [kind](cairo_t* cr, const PaintJob& job) { paintPropButton(cr, job, kind); });
    }
    const struct {
        const char* name;
        int kind;
        const char* chinese;
        const char* english;
    } plates[] = {{"playui/propbtn/hammer.png", 0, "锤子", "Hammer"},
                  {"playui/propbtn/bomb.png", 1, "炸弹", "Bomb"},
                  {"playui/propbtn/cross.png", 2, "十字炸弹", "Cross"},
                  {"playui/propbtn/chongp.png", 3, "重排", "Shuffle"}};
    for (const auto& p : plates) {
        // The lambda captures a copy, as the loop variable and the array are gone once this
        // function returns. The text pointers in the copy stay valid because string literals live
        // as long as the program.
        auto plate = p;
        table.add(p.name, [plate](cairo_t* cr, const PaintJob& job) {
            paintNamePlate(cr, job, plate.kind, plate.chinese, plate.english);
        });
    }
    const struct {
        const char* name;
        int kind;
        const char* chinese;
        const char* english;
    } hints[] = {{"playui/propbtn/hamrtext.png", 0, "点一颗宝石，用锤子把它敲碎", "Tap a piece to smash it"},
                 {"playui/propbtn/rowcoltext.png", 1, "点一颗宝石，炸掉它周围 3×3",
                  "Tap a piece: blast 3×3 around it"},
                 {"playui/propbtn/crosstext.png", 2, "点一颗宝石，清除它的整行整列",
                  "Tap a piece: clear its row and column"},
                 {"playui/propbtn/chongptext.png", 3, "重新排列棋盘上的宝石？", "Reshuffle all the pieces?"}};
    for (const auto& h : hints) {
        auto hint = h;
        table.add(h.name, [hint](cairo_t* cr, const PaintJob& job) {
            paintHint(cr, job, hint.kind, hint.chinese, hint.english);
        });
    }
    table.add("playui/propbtn/red.png", [](cairo_t* cr, const PaintJob& job) {
        double c = job.width / 2.0;
        cairo_arc(cr, c, c, c - 1, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        // The red disc is 2.5 pixels smaller than the white one, which leaves a white rim. Both
        // use half the width as their centre in x and y, so the badge needs a square picture.
        cairo_arc(cr, c, c, c - 3.5, 0, 2 * kPi);
        cairo_pattern_t* g = cairo_pattern_create_radial(c - 5, c - 6, 2, c, c, c);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.45, 0.4);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.78, 0.08, 0.1);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    });
    table.add("playui/propbtn/bg.png", paintDim);
    // Stencils: only their alpha matters, opaque where the hole goes and transparent around it.
    table.add("playui/propbtn/proplineout.png", [](cairo_t* cr, const PaintJob& job) {
        cairo_arc(cr, job.width / 2.0, job.height / 2.0, job.width / 2.0 - 4, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });
    table.add("playui/propbtn/bklineout.png", [](cairo_t* cr, const PaintJob& job) {
        // stretched four times over the board, these corners match the rounded window frame
        roundedRect(cr, 0, 0, job.width, job.height, 4);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });
    table.add("playui/propbtn/ok.png", [](cairo_t* cr, const PaintJob& job) { paintConfirm(cr, job, true); });
    table.add("playui/propbtn/cancel.png",
              [](cairo_t* cr, const PaintJob& job) { paintConfirm(cr, job, false); });
    // The %d stands for the frame number, which both painters read from job.number, counting from
    // 1.
    table.add("playui/propbtn/hammer/%d.png", paintHammerSwing);
    table.add("playui/propbtn/bomb/%d.png", paintExplosion);
}

} // namespace glimmerdeep::assetgen
