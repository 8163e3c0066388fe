// Words on pictures, through pango: one font list per language so Chinese and English both read well.
#pragma once

#include "Draw.h"

#include <cairo.h>
#include <string_view>

namespace glimmerdeep::assetgen {

enum class Lang { None, Chinese, English };

// The font families the pictures are drawn with. Each must be installed, or fontconfig would quietly
// substitute another and the pictures would change from machine to machine.
inline constexpr const char* kLatinFont = "DejaVu Sans";
inline constexpr const char* kChineseFont = "WenQuanYi Micro Hei";
inline constexpr const char* kNarrowFont = "Liberation Sans Narrow";

// False (with the missing family named on stderr) when one of the families above is not installed.
bool fontsInstalled();

// The Chinese or the English text, by the language being drawn.
inline std::string_view say(Lang lang, std::string_view chinese, std::string_view english) {
    return lang == Lang::Chinese ? chinese : english;
}

struct TextStyle {
    double size = 28;
    Rgb colour{1, 1, 1};
    bool bold = true;
    double outline = 0; // width of a dark outline around the glyphs, 0 for none
    Rgb outlineColour{0.1, 0.05, 0.15};
    bool shadow = true;
    const char* family = nullptr; // a font list to use instead of the language's own
};

// Draw `text` centred on (cx, cy); shrinks the size until it fits `maxWidth` when that is positive.
void centredText(cairo_t* cr, Lang lang, std::string_view text, double cx, double cy, TextStyle style,
                 double maxWidth = 0);

// Draw `text` with its left edge at x, vertically centred on cy.
void leftText(cairo_t* cr, Lang lang, std::string_view text, double x, double cy, TextStyle style,
              double maxWidth = 0);

// Draw `text` with its right edge at x, vertically centred on cy.
void rightText(cairo_t* cr, Lang lang, std::string_view text, double x, double cy, TextStyle style,
               double maxWidth = 0);

// The height a wrapped paragraph takes at `width`.
double paragraphHeight(cairo_t* cr, Lang lang, std::string_view text, double width, TextStyle style);

// A wrapped paragraph with its top left at (x, y); returns the height it took.
double paragraph(cairo_t* cr, Lang lang, std::string_view text, double x, double y, double width,
                 TextStyle style);

} // namespace glimmerdeep::assetgen
