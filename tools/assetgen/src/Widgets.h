// Buttons with words and icons, and the small pictograms the menus share.
#pragma once

#include "Draw.h"
#include "Text.h"

#include <string_view>

namespace glimmerdeep::assetgen {

enum class Icon {
    None,
    Home,
    Replay,
    Share,
    Play,
    Trophy,
    Music,
    Speaker,
    Bag,
    Question,
    Back,
    Chat,
    More,
    Download,
    Pencil,
    Clock
};

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Rgb colour);

// A raised button filling (x, y, w, h) with an optional icon left of its words.
void wordButton(cairo_t* cr, Lang lang, double x, double y, double w, double h, Rgb base,
                std::string_view words, Icon icon, bool pressed);

// A round button with a pictogram.
void iconButton(cairo_t* cr, double cx, double cy, double radius, Rgb base, Icon icon);

// A big glowing heading.
void heading(cairo_t* cr, Lang lang, std::string_view words, double cx, double cy, double size,
             double maxWidth);

// A banner for short announcements (game over causes).
void banner(cairo_t* cr, Lang lang, double w, double h, Rgb colour, std::string_view words, Icon icon);

} // namespace glimmerdeep::assetgen
