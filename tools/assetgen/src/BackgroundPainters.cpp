// Full-screen backgrounds: layered caverns with light shafts, crystals and drifting motes for depth, and on
// the play screens the board's framed window, the prop tray and the score plates.
#include "Dragon.h"
#include "Gems.h"
#include "Painter.h"

#include <cmath>
#include <string>

namespace glimmerdeep::assetgen {

namespace {

struct ScenePalette {
    Rgb top;
    Rgb bottom;
    Rgb far;   // farthest rock layer
    Rgb near;  // nearest rock layer
    Rgb glint; // crystals and motes
};

// A ridge of rock across the picture, its top edge at about `level`, filled downwards or upwards.
void ridge(cairo_t* cr, double w, double h, double level, double roughness, Rng& rng, bool fromBottom) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, fromBottom ? h : 0);
    double x = 0;
    double y = level;
    while (x <= w + 40) {
        cairo_line_to(cr, x, y);
        x += rng.range(25, 70);
        y = level + rng.range(-roughness, roughness);
    }
    cairo_line_to(cr, w, fromBottom ? h : 0);
    cairo_close_path(cr);
}

void crystal(cairo_t* cr, double x, double y, double size, double tilt, Rgb c) {
    glow(cr, x, y - size * 0.5, size * 1.6, c, 0.35);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, tilt);
    cairo_move_to(cr, 0, -size * 1.3);
    cairo_line_to(cr, size * 0.35, -size * 0.3);
    cairo_line_to(cr, size * 0.25, 0);
    cairo_line_to(cr, -size * 0.25, 0);
    cairo_line_to(cr, -size * 0.35, -size * 0.3);
    cairo_close_path(cr);
    cairo_restore(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x - size * 0.3, 0, x + size * 0.3, 0);
    Rgb l = lighter(c, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 0, l.r, l.g, l.b, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.8);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void cavern(cairo_t* cr, double w, double h, const ScenePalette& p, std::string_view seed) {
    Rng rng(seed);
    verticalGradient(cr, w, h, p.top, p.bottom);
    // light shafts from above
    for (int i = 0; i < 5; ++i) {
        double x = rng.range(-100, w);
        double spread = rng.range(60, 160);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + spread * 0.4, 0);
        cairo_line_to(cr, x + spread * 2.2 + 200, h * 0.9);
        cairo_line_to(cr, x + spread * 1.2 + 200, h * 0.9);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h * 0.9);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.09);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // rock layers: far ones pale and high, near ones dark and low
    const int layers = 4;
    for (int i = 0; i < layers; ++i) {
        double t = static_cast<double>(i) / (layers - 1);
        Rgb c = mix(p.far, p.near, t);
        ridge(cr, w, h, h * (0.55 + 0.13 * t), 40 + 30 * t, rng, true);
        setColour(cr, c, 1);
        cairo_fill(cr);
        ridge(cr, w, h, h * (0.1 - 0.03 * t), 25 + 25 * t, rng, false);
        setColour(cr, c, 0.9);
        cairo_fill(cr);
        // crystals growing on the nearer ridges
        if (i >= 1) {
            for (int k = 0; k < 5; ++k) {
                double x = rng.range(0, w);
                double y = h * (0.58 + 0.13 * t) + rng.range(-10, 30);
                // one draw per statement: the order of arguments is the compiler's to choose
                double size = rng.range(8, 16) * (1 + t);
                double tilt = rng.range(-0.4, 0.4);
                double hue = rng.range(170, 300);
                crystal(cr, x, y, size, tilt, mix(p.glint, hsv(hue, 0.6, 1), 0.4));
            }
        }
    }
    // drifting motes
    for (int i = 0; i < 70; ++i) {
        double x = rng.range(0, w);
        double y = rng.range(0, h);
        double r = rng.range(2, 9);
        glow(cr, x, y, r * 2.5, p.glint, rng.range(0.15, 0.5));
    }
    // vignette
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2, h / 2, h * 0.25, w / 2, h / 2, h * 0.75);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.5);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

// The play screens' furniture, in canvas units (origin bottom left), drawn into the picture (y down).
struct BoardLayout {
    double windowX, windowY, windowW, windowH; // the board window
    int rows, cols;
    double cellW, cellH, offsetX, offsetY; // cell geometry inside the window
    double propBarX, propBarY;             // lower left of the 693 by 141 prop bar
    double hudY;                           // centre line between the score and best-score rows
    double goldY;                          // the gold counter's line
};

void trayPlate(cairo_t* cr, double x, double y, double w, double h, Rgb border) {
    roundedRect(cr, x, y, w, h, 18);
    cairo_set_source_rgba(cr, 0.03, 0.02, 0.08, 0.55);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColour(cr, border, 0.8);
    cairo_stroke(cr);
    roundedRect(cr, x + 4, y + 4, w - 8, h * 0.35, 14);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
    cairo_fill(cr);
}

void boardFurniture(cairo_t* cr, double h, const BoardLayout& b, Rgb frame) {
    double top = h - (b.windowY + b.windowH);
    // the window: a dark glass panel with a checker of cells, framed in metal
    roundedRect(cr, b.windowX - 8, top - 8, b.windowW + 16, b.windowH + 16, 18);
    setColour(cr, darker(frame, 0.5), 1);
    cairo_fill(cr);
    roundedRect(cr, b.windowX - 5, top - 5, b.windowW + 10, b.windowH + 10, 15);
    cairo_pattern_t* fg = cairo_pattern_create_linear(0, top - 5, 0, top + b.windowH + 5);
    Rgb fl = lighter(frame, 0.4);
    cairo_pattern_add_color_stop_rgb(fg, 0, fl.r, fl.g, fl.b);
    cairo_pattern_add_color_stop_rgb(fg, 1, darker(frame, 0.3).r, darker(frame, 0.3).g, darker(frame, 0.3).b);
    cairo_set_source(cr, fg);
    cairo_fill(cr);
    cairo_pattern_destroy(fg);
    cairo_rectangle(cr, b.windowX, top, b.windowW, b.windowH);
    cairo_set_source_rgba(cr, 0.02, 0.03, 0.1, 0.82);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_rectangle(cr, b.windowX, top, b.windowW, b.windowH);
    cairo_clip(cr);
    double bottom = h - b.windowY;
    for (int r = 0; r < b.rows; ++r) {
        for (int c = 0; c < b.cols; ++c) {
            double x = b.windowX + b.offsetX + c * b.cellW;
            double y = bottom - (b.offsetY + (r + 1) * b.cellH);
            roundedRect(cr, x + 2, y + 2, b.cellW - 4, b.cellH - 4, 10);
            bool light = (r + c) % 2 == 0;
            cairo_set_source_rgba(cr, 0.45, 0.6, 1.0, light ? 0.13 : 0.07);
            cairo_fill(cr);
        }
    }
    // a faint glow rising from the bottom of the well
    cairo_pattern_t* g = cairo_pattern_create_linear(0, bottom, 0, top);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.3, 0.6, 1, 0.16);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0.3, 0.6, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    // prop tray and the score and gold plates
    trayPlate(cr, b.propBarX, h - (b.propBarY + 141), 693, 141, lighter(frame, 0.3));
    trayPlate(cr, 12, h - (b.hudY + 50), 476, 100, lighter(frame, 0.3));
    trayPlate(cr, 496, h - (b.goldY + 36), 212, 72, lighter(frame, 0.3));
}

const ScenePalette kDeepPalette{hexRgb(0x1a1040), hexRgb(0x06223a), hexRgb(0x35305e), hexRgb(0x0c0a1e),
                                hexRgb(0x8fe8ff)};
const ScenePalette kEarthPalette{hexRgb(0x2a1a10), hexRgb(0x3a1508), hexRgb(0x6a4a30), hexRgb(0x1c0f08),
                                 hexRgb(0xffb35a)};

void paintPlayBackground(cairo_t* cr, const PaintJob& job) {
    cavern(cr, job.width, job.height, kDeepPalette, job.name);
    boardFurniture(cr, job.height, {14, 174, 693, 688, 8, 8, 85, 86, 7, 5, 16, 861, 1071, 1059},
                   hexRgb(0x7a6bd0));
}

void paintExploreBackground(cairo_t* cr, const PaintJob& job) {
    cavern(cr, job.width, job.height, kEarthPalette, job.name);
    // strata bands and roots give the earth its layers
    Rng rng("strata");
    for (int i = 0; i < 9; ++i) {
        double y = job.height * (0.15 + 0.09 * i);
        cairo_move_to(cr, 0, y);
        for (double x = 0; x <= job.width; x += 40) {
            cairo_line_to(cr, x, y + rng.range(-8, 8));
        }
        cairo_set_line_width(cr, rng.range(3, 9));
        cairo_set_source_rgba(cr, 0.1, 0.05, 0.02, 0.25);
        cairo_stroke(cr);
    }
    boardFurniture(cr, job.height, {10, 112, 704, 832, 10, 9, 78, 84, 0, -5, 16, 940, 1123, 1111},
                   hexRgb(0xb07a40));
}

void paintLogo(cairo_t* cr, double cx, double cy) {
    glow(cr, cx, cy, 260, {0.6, 0.85, 1}, 0.35);
    TextStyle style;
    style.size = 84;
    style.colour = hexRgb(0xfff3b0);
    style.outline = 6;
    style.outlineColour = hexRgb(0x2a0f5a);
    centredText(cr, Lang::English, "Glimmerdeep", cx, cy, style, 640);
    // the six pieces on a gentle arc under the name
    for (int kind = 1; kind <= 6; ++kind) {
        double t = (kind - 3.5) / 2.5;
        drawGem(cr, kind, cx + t * 240, cy + 92 - 22 * (1 - t * t), 25);
    }
}

void paintStartBackground(cairo_t* cr, const PaintJob& job) {
    cavern(cr, job.width, job.height, kDeepPalette, job.name);
    paintLogo(cr, job.width / 2.0, 230);
    // the mascot keeps watch at the lower left
    cairo_save(cr);
    cairo_translate(cr, 40, 1060);
    cairo_scale(cr, 1.1, 1.1);
    drawDragon(cr, 1.0);
    cairo_restore(cr);
}

void paintMoreGamesBackground(cairo_t* cr, const PaintJob& job) {
    // light and plain: the rows on top of it carry dark text
    verticalGradient(cr, job.width, job.height, hexRgb(0xf4f0ff), hexRgb(0xe4ecf7));
    verticalGradient(cr, job.width, 183, hexRgb(0x5b3fc4), hexRgb(0x3a2a8a));
    Rng rng(job.name);
    for (int i = 0; i < 25; ++i) {
        double x = rng.range(0, job.width);
        double y = rng.range(0, 183);
        double r = rng.range(6, 16);
        glow(cr, x, y, r, {1, 1, 1}, 0.25);
    }
}

} // namespace

void addBackgroundPainters(PainterTable& table) {
    table.add("playui/bk2.jpg", paintPlayBackground);
    table.add("exploreearth/bk.jpg", paintExploreBackground);
    table.add("startui/bk.jpg", paintStartBackground);
    table.add("startui/shopping/bk.jpg", [](cairo_t* cr, const PaintJob& job) {
        cavern(cr, job.width, job.height,
               {hexRgb(0x3a1a4a), hexRgb(0x2a1a08), hexRgb(0x6a3a5a), hexRgb(0x1a0a10), hexRgb(0xffd36a)},
               job.name);
    });
    table.add("prestartui/img_bg.jpg", [](cairo_t* cr, const PaintJob& job) {
        cavern(cr, job.width, job.height,
               {hexRgb(0x24104a), hexRgb(0x0a1a40), hexRgb(0x4a3a7a), hexRgb(0x100a26), hexRgb(0xd0a0ff)},
               job.name);
    });
    table.add("ranklist/bk.jpg", [](cairo_t* cr, const PaintJob& job) {
        cavern(cr, job.width, job.height,
               {hexRgb(0x0a1a3a), hexRgb(0x1a0a30), hexRgb(0x2a4a7a), hexRgb(0x080a1a), hexRgb(0xfff0a0)},
               job.name);
    });
    table.add("PublicRes/MoreExciting/Bg.jpg", paintMoreGamesBackground);
}

} // namespace glimmerdeep::assetgen
