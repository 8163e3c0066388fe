// The play screen's furniture: the dragon mascot, the score captions, the gold icon, the selection marker,
// the pause button and Against Time's clock bar.
#include "Dragon.h"
#include "Draw.h"
#include "Painter.h"

#include <algorithm>
#include <cmath>

namespace glimmerdeep::assetgen {

namespace {

void paintDragon(cairo_t* cr, const PaintJob& job) {
    // scaled to fit: in Explore Earth the dragon sits only 95 below the top of the screen
    double scale = std::min(job.width / 150.0, job.height / 124.0);
    // The dragon is drawn in a box of 150 by 124, and the spare room is split evenly. A picture of
    // 150 by 95 gets a scale of about 0.77 and moves the box about 17.5 to the right. The move
    // comes before the scaling, so it is measured in picture pixels.
    cairo_translate(cr, (job.width - 150 * scale) / 2, (job.height - 124 * scale) / 2);
    cairo_scale(cr, scale, scale);
    // Number 1 passes 1.0 and number 2 passes 0.45; every other number passes 0.0.
    drawDragon(cr, job.number == 1 ? 1.0 : job.number == 2 ? 0.45 : 0.0);
}

// Both captions share this style, and only the words differ. The margin of 4 on the right leaves
// room for the outline of 3, and the width passed allows the same on the left.
void paintCaption(cairo_t* cr, const PaintJob& job, std::string_view chinese, std::string_view english) {
    TextStyle style;
    style.size = 28;
    style.colour = hexRgb(0xfff3c4);
    style.outline = 3;
    style.outlineColour = hexRgb(0x2a1050);
    // The play screen anchors these captions at their right edge, so the words hug that edge.
    rightText(cr, job.lang, say(job.lang, chinese, english), job.width - 4, job.height / 2.0, style,
              job.width - 8);
}

void paintGoldIcon(cairo_t* cr, const PaintJob& job) {
    double r = job.width * 0.3;
    // Centres and radius are fractions of the picture, so the pair scales with it. The second coin
    // overlaps the first and is drawn in front.
    coin(cr, job.width * 0.36, job.height * 0.62, r);
    coin(cr, job.width * 0.62, job.height * 0.42, r);
    sparkle(cr, job.width * 0.8, job.height * 0.2, 6, 1);
}

void paintSelection(cairo_t* cr, const PaintJob& job) {
    roundedRect(cr, 6, 6, job.width - 12, job.height - 12, 16);
    glowStroke(cr, {1, 0.95, 0.55}, 4, 1);
    // corner brackets make the selection readable even over a busy board
    const double len = 16;
    const double inset = 4;
    double x0 = inset;
    double y0 = inset;
    double x1 = job.width - inset;
    double y1 = job.height - inset;
    cairo_new_path(cr);
    // Each bracket is a separate line of three points through its corner, so the round join shapes
    // the bend. All four go into one path and are stroked together.
    cairo_move_to(cr, x0, y0 + len);
    cairo_line_to(cr, x0, y0);
    cairo_line_to(cr, x0 + len, y0);
    cairo_move_to(cr, x1 - len, y0);
    cairo_line_to(cr, x1, y0);
    cairo_line_to(cr, x1, y0 + len);
    cairo_move_to(cr, x1, y1 - len);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x1 - len, y1);
    cairo_move_to(cr, x0 + len, y1);
    cairo_line_to(cr, x0, y1);
    cairo_line_to(cr, x0, y1 - len);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
}

// The size comes from the width alone, so the picture has to be about as tall as it is wide.
void paintPauseButton(cairo_t* cr, const PaintJob& job) {
    double c = job.width / 2.0;
    roundButtonBody(cr, c, c - 2, c - 5, hexRgb(0x6a4bd8));
    // These two bars are the shadow, 1 to the right and 2 below the white ones. They must be
    // filled before the white bars are added, or both pairs would get the same colour.
    roundedRect(cr, c - 14, c - 18, 10, 32, 3);
    roundedRect(cr, c + 4, c - 18, 10, 32, 3);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    roundedRect(cr, c - 15, c - 20, 10, 32, 3);
    roundedRect(cr, c + 3, c - 20, 10, 32, 3);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

// Paints either the empty track or the fill that goes over it. Both use the same inner rectangle,
// 3 in from each edge, so the fill covers the track and leaves its dark rim visible.
void paintClockBar(cairo_t* cr, const PaintJob& job, bool full) {
    double w = job.width;
    double h = job.height;
    if (!full) {
        roundedRect(cr, 0, 0, w, h, h / 2);
        cairo_set_source_rgb(cr, 0.1, 0.05, 0.2);
        cairo_fill(cr);
        // The corner radius shrinks by the same 3 as the rectangle, which keeps the rim equally
        // thick around the ends.
        roundedRect(cr, 3, 3, w - 6, h - 6, h / 2 - 3);
        cairo_set_source_rgb(cr, 0.2, 0.14, 0.32);
        cairo_fill(cr);
        // Five lines divide the track into six equal parts; at 600 wide they stand at x 100 to
        // 500. Starting at 1 and stopping before 6 leaves the two ends free.
        for (int i = 1; i < 6; ++i) {
            cairo_move_to(cr, w * i / 6, 6);
            cairo_line_to(cr, w * i / 6, h - 6);
        }
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.15);
        cairo_stroke(cr);
        return;
    }
    // the fill: warm gradient from red to yellow, drawn inside the empty bar's rim
    roundedRect(cr, 3, 3, w - 6, h - 6, h / 2 - 3);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.9, 0.15, 0.1);
    cairo_pattern_add_color_stop_rgb(g, 0.6, 1, 0.5, 0.1);
    cairo_pattern_add_color_stop_rgb(g, 1, 1, 0.85, 0.2);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A pale strip over the upper part makes the bar look glossy. At a height of 40 it is 12 high
    // and runs from y 5 to 17.
    roundedRect(cr, 8, 5, w - 16, (h - 10) * 0.4, h / 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
    cairo_fill(cr);
}

} // namespace

// Registers the play screen's pictures. Of these patterns only the dragon's carries a number,
// which reaches paintDragon as job.number.
void addPlayScreenPainters(PainterTable& table) {
    table.add("playui/dragon/%d.png", paintDragon);
    table.add("playui/score_zw.png",
              [](cairo_t* cr, const PaintJob& job) { paintCaption(cr, job, "分数", "SCORE"); });
    table.add("playui/topscore_zw.png",
              [](cairo_t* cr, const PaintJob& job) { paintCaption(cr, job, "最高分", "BEST"); });
    table.add("playui/glods.png", paintGoldIcon);
    table.add("playui/select.png", paintSelection);
    table.add("playui/pause.png", paintPauseButton);
    table.add("againsttime/empty.png",
              [](cairo_t* cr, const PaintJob& job) { paintClockBar(cr, job, false); });
    table.add("againsttime/red.png", [](cairo_t* cr, const PaintJob& job) { paintClockBar(cr, job, true); });
}

} // namespace glimmerdeep::assetgen
