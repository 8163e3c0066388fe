/*
 * Draws pictograms from plain cairo paths and composes them with button bodies and fitted text
 * into buttons, headings and banners. The composed widgets paint from back to front: body, then
 * icon, then words. Icons have no state of their own; drawIcon scales their shapes to the size
 * asked for, and the buttons call it twice, once in a darker colour as a shadow and once in white.
 * The words go through centredText, which shrinks them to the room left over.
 */
#include "Widgets.h"

#include <cmath>

namespace glimmerdeep::assetgen {

namespace {

// Strokes the current path and clears it, so the next shape in drawIcon starts from an empty path.
void strokeRound(cairo_t* cr, double width, Rgb c) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, width);
    setColour(cr, c, 1);
    cairo_stroke(cr);
}

// The point lies `size` ahead of (x, y) along `angle` and the base half a size behind it. Angle 0
// points right and, as y grows downwards, kPi / 2 points down.
void arrowTip(cairo_t* cr, double x, double y, double angle, double size, Rgb c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, size, 0);
    cairo_line_to(cr, -size * 0.5, -size * 0.8);
    cairo_line_to(cr, -size * 0.5, size * 0.8);
    cairo_close_path(cr);
    // Path points are transformed when they are added, so restoring here leaves the triangle in
    // place and only drops the translation and rotation.
    cairo_restore(cr);
    setColour(cr, c, 1);
    cairo_fill(cr);
}

} // namespace

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double s, Rgb c) {
    // At s = 80, u is 2, so an offset of 16 units becomes 32.
    double u = s / 40.0; // icons are designed on a 40 unit square
    // A point left over from the caller would otherwise be joined by a line to the first arc.
    cairo_new_path(cr);
    switch (icon) {
    case Icon::None:
        break;
    case Icon::Home:
        cairo_move_to(cr, cx - 16 * u, cy - 1 * u);
        cairo_line_to(cr, cx, cy - 15 * u);
        cairo_line_to(cr, cx + 16 * u, cy - 1 * u);
        strokeRound(cr, 5 * u, c);
        cairo_rectangle(cr, cx - 10 * u, cy - 3 * u, 20 * u, 17 * u);
        setColour(cr, c, 1);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - 3.5 * u, cy + 5 * u, 7 * u, 9 * u);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_fill(cr);
        break;
    case Icon::Replay:
        cairo_arc(cr, cx, cy, 13 * u, -kPi * 0.35, kPi * 1.4);
        strokeRound(cr, 5 * u, c);
        arrowTip(cr, cx + 13 * u * std::cos(-kPi * 0.35) + 1 * u, cy + 13 * u * std::sin(-kPi * 0.35) + 2 * u,
                 kPi * 0.15 - kPi / 2 + kPi, 8 * u, c);
        break;
    case Icon::Share:
        for (auto [px, py] : {std::pair{-10.0, 0.0}, {10.0, -10.0}, {10.0, 10.0}}) {
            cairo_arc(cr, cx + px * u, cy + py * u, 5.5 * u, 0, 2 * kPi);
            setColour(cr, c, 1);
            cairo_fill(cr);
        }
        cairo_move_to(cr, cx + 10 * u, cy - 10 * u);
        cairo_line_to(cr, cx - 10 * u, cy);
        cairo_line_to(cr, cx + 10 * u, cy + 10 * u);
        strokeRound(cr, 3.5 * u, c);
        break;
    case Icon::Play:
        cairo_move_to(cr, cx - 9 * u, cy - 14 * u);
        cairo_line_to(cr, cx + 14 * u, cy);
        cairo_line_to(cr, cx - 9 * u, cy + 14 * u);
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 4 * u);
        setColour(cr, c, 1);
        // Stroking the outline in the fill colour rounds the corners and makes the triangle 2
        // units larger all round.
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        break;
    case Icon::Trophy:
        cairo_move_to(cr, cx - 12 * u, cy - 14 * u);
        cairo_line_to(cr, cx + 12 * u, cy - 14 * u);
        cairo_curve_to(cr, cx + 12 * u, cy + 2 * u, cx + 6 * u, cy + 5 * u, cx, cy + 5 * u);
        cairo_curve_to(cr, cx - 6 * u, cy + 5 * u, cx - 12 * u, cy + 2 * u, cx - 12 * u, cy - 14 * u);
        cairo_close_path(cr);
        setColour(cr, c, 1);
        cairo_fill(cr);
        cairo_arc(cr, cx - 13 * u, cy - 7 * u, 5 * u, kPi / 2, 3 * kPi / 2);
        strokeRound(cr, 3 * u, c);
        // The right handle must bulge outwards, so this arc runs backwards from kPi / 2 through 0
        // to -kPi / 2. A plain cairo_arc would go through kPi and draw the left half.
        cairo_arc_negative(cr, cx + 13 * u, cy - 7 * u, 5 * u, kPi / 2, -kPi / 2);
        strokeRound(cr, 3 * u, c);
        cairo_rectangle(cr, cx - 3 * u, cy + 4 * u, 6 * u, 7 * u);
        cairo_rectangle(cr, cx - 10 * u, cy + 11 * u, 20 * u, 5 * u);
        setColour(cr, c, 1);
        cairo_fill(cr);
        break;
    case Icon::Music:
        cairo_move_to(cr, cx - 6 * u, cy + 10 * u);
        cairo_line_to(cr, cx - 6 * u, cy - 13 * u);
        cairo_line_to(cr, cx + 12 * u, cy - 17 * u);
        cairo_line_to(cr, cx + 12 * u, cy + 6 * u);
        strokeRound(cr, 3.5 * u, c);
        for (auto [px, py] : {std::pair{-11.0, 11.0}, {7.0, 7.0}}) {
            cairo_save(cr);
            cairo_translate(cr, cx + px * u, cy + py * u);
            // A unit circle under this scale becomes an ellipse 12 by 9 units. The left head is
            // centred at -11 and reaches -5, so it overlaps the stem at -6.
            cairo_scale(cr, 6 * u, 4.5 * u);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr);
            setColour(cr, c, 1);
            cairo_fill(cr);
        }
        break;
    case Icon::Speaker:
        cairo_move_to(cr, cx - 15 * u, cy - 6 * u);
        cairo_line_to(cr, cx - 7 * u, cy - 6 * u);
        cairo_line_to(cr, cx + 3 * u, cy - 15 * u);
        cairo_line_to(cr, cx + 3 * u, cy + 15 * u);
        cairo_line_to(cr, cx - 7 * u, cy + 6 * u);
        cairo_line_to(cr, cx - 15 * u, cy + 6 * u);
        cairo_close_path(cr);
        setColour(cr, c, 1);
        cairo_fill(cr);
        cairo_arc(cr, cx + 4 * u, cy, 8 * u, -0.8, 0.8);
        strokeRound(cr, 3 * u, c);
        cairo_arc(cr, cx + 4 * u, cy, 14 * u, -0.8, 0.8);
        strokeRound(cr, 3 * u, c);
        break;
    case Icon::Bag:
        // a shopping bag: two handles over a body that widens towards the bottom, a coin on its front
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            // From kPi to 2 * kPi is the upper half of the circle, since y grows downwards.
            cairo_arc(cr, cx + side * 5 * u, cy - 7 * u, 4.5 * u, kPi, 2 * kPi);
            strokeRound(cr, 2.8 * u, c);
        }
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 13 * u, cy - 7 * u);
        cairo_line_to(cr, cx + 13 * u, cy - 7 * u);
        cairo_line_to(cr, cx + 16 * u, cy + 16 * u);
        cairo_line_to(cr, cx - 16 * u, cy + 16 * u);
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 3 * u);
        setColour(cr, c, 1);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        starPath(cr, cx, cy + 5 * u, 5, 7 * u, 3 * u, -kPi / 2);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_fill(cr);
        break;
    case Icon::Question: {
        TextStyle style;
        style.size = 38 * u;
        style.colour = c;
        style.shadow = false;
        // The mark is a font glyph, centred by its ink. No maxWidth is passed, so it is never
        // shrunk.
        centredText(cr, Lang::English, "?", cx, cy, style);
        break;
    }
    case Icon::Back:
        cairo_move_to(cr, cx + 14 * u, cy);
        cairo_line_to(cr, cx - 8 * u, cy);
        strokeRound(cr, 6 * u, c);
        // The tip reaches 21 units left of the centre and its base lies at 4.5, so it covers the
        // end of the shaft at 8.
        arrowTip(cr, cx - 10 * u, cy, kPi, 11 * u, c);
        break;
    case Icon::Chat:
        roundedRect(cr, cx - 16 * u, cy - 13 * u, 32 * u, 22 * u, 7 * u);
        setColour(cr, c, 1);
        cairo_fill(cr);
        // The tail starts 1 unit above the bubble's lower edge at 9, so no gap shows between the
        // two.
        cairo_move_to(cr, cx - 8 * u, cy + 8 * u);
        cairo_line_to(cr, cx - 10 * u, cy + 16 * u);
        cairo_line_to(cr, cx + 1 * u, cy + 8 * u);
        cairo_close_path(cr);
        cairo_fill(cr);
        for (int i = -1; i <= 1; ++i) {
            cairo_arc(cr, cx + i * 8 * u, cy - 2 * u, 2.5 * u, 0, 2 * kPi);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
            cairo_fill(cr);
        }
        break;
    case Icon::More:
        for (int i = 0; i < 4; ++i) {
            // i % 2 picks the column and i / 2 the row. Squares run from -14 to -2 and from 2 to
            // 14, which leaves a gap of 4 units.
            roundedRect(cr, cx + ((i % 2) ? 2 : -14) * u, cy + ((i / 2) ? 2 : -14) * u, 12 * u, 12 * u,
                        3 * u);
            setColour(cr, c, 1);
            cairo_fill(cr);
        }
        break;
    case Icon::Download:
        cairo_move_to(cr, cx, cy - 15 * u);
        cairo_line_to(cr, cx, cy + 3 * u);
        strokeRound(cr, 5 * u, c);
        arrowTip(cr, cx, cy + 5 * u, kPi / 2, 9 * u, c);
        cairo_move_to(cr, cx - 14 * u, cy + 15 * u);
        cairo_line_to(cr, cx + 14 * u, cy + 15 * u);
        strokeRound(cr, 4 * u, c);
        break;
    case Icon::Pencil:
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // The pencil is laid out upright around the origin; the quarter-kPi turn then swings its
        // point to the lower left.
        cairo_rotate(cr, kPi / 4);
        cairo_rectangle(cr, -4 * u, -16 * u, 8 * u, 24 * u);
        setColour(cr, c, 1);
        cairo_fill(cr);
        cairo_move_to(cr, -4 * u, 9 * u);
        cairo_line_to(cr, 4 * u, 9 * u);
        cairo_line_to(cr, 0, 17 * u);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_restore(cr);
        break;
    case Icon::Clock:
        cairo_arc(cr, cx, cy, 15 * u, 0, 2 * kPi);
        strokeRound(cr, 4 * u, c);
        cairo_move_to(cr, cx, cy - 9 * u);
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, cx + 7 * u, cy + 4 * u);
        strokeRound(cr, 3.5 * u, c);
        break;
    }
}

void wordButton(cairo_t* cr, Lang lang, double x, double y, double w, double h, Rgb base,
                std::string_view words, Icon icon, bool pressed) {
    buttonBody(cr, x, y, w, h, base, pressed);
    double sink = pressed ? 4 : 0;
    // Words and icon share this centre line and move down 4 when pressed. With h = 100 it lies at
    // y + 47, or y + 51 pressed.
    double cy = y + sink + (h - 6) / 2;
    TextStyle style;
    style.size = std::min(h * 0.38, 38.0);
    style.colour = pressed ? Rgb{0.92, 0.92, 0.92} : Rgb{1, 1, 1};
    style.outline = 2.5;
    style.outlineColour = darker(base, 0.6);
    if (icon == Icon::None) {
        centredText(cr, lang, words, x + w / 2, cy, style, w - 24);
        return;
    }
    double iconSize = h * 0.5;
    drawIcon(cr, icon, x + 14 + iconSize / 2 + 2, cy + 1.5, iconSize, darker(base, 0.55));
    drawIcon(cr, icon, x + 14 + iconSize / 2, cy, iconSize, {1, 1, 1});
    double left = x + 14 + iconSize + 6;
    // The words are centred in the room right of the icon, not in the whole button. With x = 0, w
    // = 240 and h = 60, `left` is 50, so they centre on 139 and may take 178.
    centredText(cr, lang, words, (left + x + w - 12) / 2, cy, style, x + w - 12 - left);
}

void iconButton(cairo_t* cr, double cx, double cy, double radius, Rgb base, Icon icon) {
    roundButtonBody(cr, cx, cy, radius, base);
    drawIcon(cr, icon, cx + 1.5, cy + 2, radius * 1.05, darker(base, 0.55));
    drawIcon(cr, icon, cx, cy, radius * 1.05, {1, 1, 1});
}

void heading(cairo_t* cr, Lang lang, std::string_view words, double cx, double cy, double size,
             double maxWidth) {
    TextStyle style;
    style.size = size;
    style.colour = hexRgb(0xfff0a8);
    // The outline follows the size asked for, so it stays as wide when maxWidth makes the glyphs
    // shrink.
    style.outline = size * 0.08;
    style.outlineColour = hexRgb(0x3a1570);
    centredText(cr, lang, words, cx, cy, style, maxWidth);
}

// Draws at the origin of the current user space, so a caller places it by translating first. The
// body takes the middle 60% of the height, and a corner radius of half that gives it round ends.
void banner(cairo_t* cr, Lang lang, double w, double h, Rgb colour, std::string_view words, Icon icon) {
    glow(cr, w / 2, h / 2, w * 0.55, lighter(colour, 0.4), 0.35);
    roundedRect(cr, 10, h * 0.2, w - 20, h * 0.6, h * 0.3);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, h * 0.2, 0, h * 0.8);
    Rgb top = lighter(colour, 0.25);
    Rgb bottom = darker(colour, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    // The path is kept for the gold border below. The context holds its own reference to the
    // gradient, so ours can be released here.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 4);
    setColour(cr, hexRgb(0xffe27a), 1);
    cairo_stroke(cr);
    double textLeft = 40;
    if (icon != Icon::None) {
        // The badge is taller than the body: at h = 100 it spans 14 to 86 and the body 20 to 80.
        cairo_arc(cr, 62, h / 2, h * 0.36, 0, 2 * kPi);
        setColour(cr, darker(colour, 0.45), 1);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 4);
        setColour(cr, hexRgb(0xffe27a), 1);
        cairo_stroke(cr);
        drawIcon(cr, icon, 62, h / 2, h * 0.4, {1, 1, 1});
        textLeft = 62 + h * 0.36 + 14;
    }
    TextStyle style;
    style.size = h * 0.28;
    style.colour = {1, 1, 1};
    style.outline = 3;
    style.outlineColour = darker(colour, 0.6);
    // At w = 600 and h = 100 with an icon, textLeft is 112, so the words centre on 341 and may
    // take 458.
    centredText(cr, lang, words, (textLeft + w - 30) / 2, h / 2, style, w - 30 - textLeft);
}

} // namespace glimmerdeep::assetgen
