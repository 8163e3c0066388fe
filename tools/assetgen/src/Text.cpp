/*
 * Turns strings into glyph outlines through pango and paints them with cairo as shadow, outline
 * and fill. Single lines go through fittedLayout, which rebuilds the layout at smaller sizes until
 * its ink fits, and are then placed by that ink box; paragraphs keep their size and wrap instead.
 * The functions that draw or measure own their layout and unref it once done.
 */
#include "Text.h"

#include "base/Log.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <string>

namespace glimmerdeep::assetgen {

namespace {

// The other script's family follows as a fallback, so a Chinese string with Latin words in it, or
// the reverse, still finds glyphs in a known font.
std::string fontFamilies(Lang lang) {
    return lang == Lang::Chinese ? std::string(kChineseFont) + ", " + kLatinFont
                                 : std::string(kLatinFont) + ", " + kChineseFont;
}

// A layout with fixed font options, so the same text gives the same pixels on every run.
PangoLayout* makeLayout(cairo_t* cr, Lang lang, std::string_view text, const TextStyle& style, double size) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, shapes and advances are not snapped to the pixel grid, so text keeps its
    // proportions as fittedLayout steps the size down.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    // The layout was created before the options were set, so pango must be told that its context
    // changed.
    pango_layout_context_changed(layout);

    PangoFontDescription* font = pango_font_description_from_string(
        style.family != nullptr ? style.family : fontFamilies(lang).c_str());
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Absolute size counts in device units, not points, so no resolution setting enters into it.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    return layout;
}

// Later layers cover earlier ones: shadow, outline, fill. Half of a stroke falls inside the glyph,
// where the opaque fill hides it, hence the doubled line width: an outline of 3 strokes 6 and
// shows 3.
void paintLayout(cairo_t* cr, PangoLayout* layout, double x, double y, const TextStyle& style) {
    if (style.shadow) {
        cairo_move_to(cr, x + style.size * 0.04 + 1, y + style.size * 0.07 + 1);
        pango_cairo_layout_path(cr, layout);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        if (style.outline > 0) {
            cairo_set_line_width(cr, style.outline * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    if (style.outline > 0) {
        cairo_set_line_width(cr, style.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColour(cr, style.outlineColour, 1);
        cairo_stroke_preserve(cr);
    }
    setColour(cr, style.colour, 1);
    cairo_fill(cr);
}

// Returns the first layout that fits, with its extents in `ink`; the caller must unref it. From
// size 28 the tries are 28, 26.04, 24.2 and so on. Below size 8 the loop gives up, so very long
// text can come back wider than maxWidth.
PangoLayout* fittedLayout(cairo_t* cr, Lang lang, std::string_view text, const TextStyle& style,
                          double maxWidth, PangoRectangle& ink) {
    double size = style.size;
    for (;;) {
        PangoLayout* layout = makeLayout(cr, lang, text, style, size);
        pango_layout_get_pixel_extents(layout, &ink, nullptr);
        if (maxWidth <= 0 || ink.width <= maxWidth || size < 8) {
            return layout;
        }
        g_object_unref(layout);
        size *= 0.93;
    }
}

} // namespace

bool fontsInstalled() {
    bool ok = true;
    for (const char* family : {kLatinFont, kChineseFont, kNarrowFont}) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // Fontconfig answers with the nearest font it has, so a match alone proves nothing; its
        // family name must equal the one asked for. `found` points into `match` and is read before
        // that is destroyed.
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* found = nullptr;
        bool same = match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
                    std::string(reinterpret_cast<const char*>(found)) == family;
        if (!same) {
            base::logError("assetgen: font family \"%s\" is not installed (scripts/setup.sh installs it)",
                           family);
            ok = false;
        }
        if (match != nullptr) {
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    return ok;
}

void centredText(cairo_t* cr, Lang lang, std::string_view text, double cx, double cy, TextStyle style,
                 double maxWidth) {
    PangoRectangle ink{};
    PangoLayout* layout = fittedLayout(cr, lang, text, style, maxWidth, ink);
    // Centre the ink, not the line box, so glyphs sit optically in the middle.
    paintLayout(cr, layout, cx - ink.x - ink.width / 2.0, cy - ink.y - ink.height / 2.0, style);
    g_object_unref(layout);
}

void leftText(cairo_t* cr, Lang lang, std::string_view text, double x, double cy, TextStyle style,
              double maxWidth) {
    PangoRectangle ink{};
    PangoLayout* layout = fittedLayout(cr, lang, text, style, maxWidth, ink);
    paintLayout(cr, layout, x - ink.x, cy - ink.y - ink.height / 2.0, style);
    g_object_unref(layout);
}

void rightText(cairo_t* cr, Lang lang, std::string_view text, double x, double cy, TextStyle style,
               double maxWidth) {
    PangoRectangle ink{};
    PangoLayout* layout = fittedLayout(cr, lang, text, style, maxWidth, ink);
    // With x 300, ink.x 2 and an ink width of 100 the origin is 198, so the ink covers 200 to 300.
    paintLayout(cr, layout, x - ink.x - ink.width, cy - ink.y - ink.height / 2.0, style);
    g_object_unref(layout);
}

namespace {

PangoLayout* paragraphLayout(cairo_t* cr, Lang lang, std::string_view text, double width,
                             const TextStyle& style) {
    PangoLayout* layout = makeLayout(cr, lang, text, style, style.size);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    // Breaks between words where it can, and inside a word only when that word is too long for a
    // line.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_spacing(layout, static_cast<int>(style.size * 0.18 * PANGO_SCALE));
    return layout;
}

} // namespace

// Builds the same layout as paragraph does, so equal arguments give the height that drawing will
// take.
double paragraphHeight(cairo_t* cr, Lang lang, std::string_view text, double width, TextStyle style) {
    PangoLayout* layout = paragraphLayout(cr, lang, text, width, style);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return logical.height;
}

double paragraph(cairo_t* cr, Lang lang, std::string_view text, double x, double y, double width,
                 TextStyle style) {
    PangoLayout* layout = paragraphLayout(cr, lang, text, width, style);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    paintLayout(cr, layout, x, y, style);
    g_object_unref(layout);
    return logical.height;
}

} // namespace glimmerdeep::assetgen
