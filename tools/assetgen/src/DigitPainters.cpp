// Digit strips for the character-map labels: '0' to '9' side by side, each glyph exactly filling its cell.
#include "Gems.h"
#include "Painter.h"
#include "assetgen/AssetCatalog.h"

#include <string>

namespace glimmerdeep::assetgen {

namespace {

struct DigitLook {
    Rgb top;
    Rgb bottom;
    Rgb outline;
    double outlineWidth;
};

void paintDigits(cairo_t* cr, const PaintJob& job, const DigitLook& look) {
    const auto* strip = assets::findDigitStrip(job.name);
    double gw = strip->glyphWidth;
    double gh = strip->glyphHeight;
    for (int d = 0; d < 10; ++d) {
        std::string glyph(1, static_cast<char>('0' + d));
        cairo_save(cr);
        // every glyph stays inside its own cell, or the label would show slivers of its neighbours
        cairo_rectangle(cr, d * gw, 0, gw, gh);
        cairo_clip(cr);
        cairo_push_group(cr);
        TextStyle style;
        style.size = gh * 0.98;
        style.outline = look.outlineWidth;
        style.outlineColour = look.outline;
        style.shadow = false;
        style.colour = {1, 1, 1};
        // a narrow face keeps the counters of 0, 6, 8 and 9 open at these small sizes
        style.family = kNarrowFont;
        centredText(cr, Lang::English, glyph, d * gw + gw / 2, gh / 2, style, gw - look.outlineWidth * 2 - 4);
        cairo_pattern_t* ink = cairo_pop_group(cr);
        // fill the glyph shape with a vertical gradient, keeping the outline dark
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, gh);
        cairo_pattern_add_color_stop_rgb(g, 0, look.top.r, look.top.g, look.top.b);
        cairo_pattern_add_color_stop_rgb(g, 1, look.bottom.r, look.bottom.g, look.bottom.b);
        cairo_set_source(cr, ink);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        cairo_set_source(cr, g);
        cairo_mask(cr, ink);
        cairo_pattern_destroy(g);
        cairo_pattern_destroy(ink);
        cairo_restore(cr);
    }
}

} // namespace

void addDigitPainters(PainterTable& table) {
    table.add("playui/score.png", [](cairo_t* cr, const PaintJob& job) {
        paintDigits(cr, job, {{1, 1, 1}, hexRgb(0xc9e8ff), hexRgb(0x1d1040), 1.4});
    });
    table.add("playui/glodscore.png", [](cairo_t* cr, const PaintJob& job) {
        paintDigits(cr, job, {hexRgb(0xfff6b0), hexRgb(0xffb300), hexRgb(0x5a3200), 1.4});
    });
    table.add("playui/score/%d.png", [](cairo_t* cr, const PaintJob& job) {
        Rgb c = gemColour(job.number);
        paintDigits(cr, job, {lighter(c, 0.75), c, darker(c, 0.7), 2.2});
    });
    table.add("deadui/score.png", [](cairo_t* cr, const PaintJob& job) {
        paintDigits(cr, job, {hexRgb(0xfffbe0), hexRgb(0xffd24a), hexRgb(0x4a2500), 1.5});
    });
    table.add("startui/shopping/goldnumber.png", [](cairo_t* cr, const PaintJob& job) {
        paintDigits(cr, job, {hexRgb(0xfff6b0), hexRgb(0xffb300), hexRgb(0x5a3200), 1.4});
    });
    table.add("startui/shopping/propprice.png", [](cairo_t* cr, const PaintJob& job) {
        paintDigits(cr, job, {{1, 1, 1}, hexRgb(0xfff0c0), hexRgb(0x3d2200), 1.5});
    });
    // The rank list tints this strip grey, so it is drawn white.
    table.add("ranklist/ranknum.png", [](cairo_t* cr, const PaintJob& job) {
        paintDigits(cr, job, {{1, 1, 1}, {0.92, 0.92, 0.92}, {0.55, 0.55, 0.55}, 1});
    });
}

} // namespace glimmerdeep::assetgen
