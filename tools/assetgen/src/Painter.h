// What a painter gets to draw one picture, and the table that finds the painter for a manifest pattern.
#pragma once

#include "Text.h"

#include <cairo.h>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace glimmerdeep::assetgen {

struct PaintJob {
    std::string_view name; // the file name as the game asks for it
    int number;            // the value filled into the pattern's "%d", 0 for a plain name
    Lang lang;             // Lang::None for pictures without words
    int width;
    int height;
};

using Painter = std::function<void(cairo_t*, const PaintJob&)>;

class PainterTable {
public:
    void add(std::string_view pattern, Painter painter) {
        m_painters[std::string(pattern)] = std::move(painter);
    }
    const Painter* find(std::string_view pattern) const {
        auto it = m_painters.find(std::string(pattern));
        return it == m_painters.end() ? nullptr : &it->second;
    }
    size_t size() const { return m_painters.size(); }

private:
    std::map<std::string, Painter> m_painters;
};

// Each painter family registers the patterns it draws.
void addPiecePainters(PainterTable& table);
void addEffectPainters(PainterTable& table);
void addPlayScreenPainters(PainterTable& table);
void addPropPainters(PainterTable& table);
void addDigitPainters(PainterTable& table);
void addBackgroundPainters(PainterTable& table);
void addDialogPainters(PainterTable& table);
void addMenuPainters(PainterTable& table);
void addHelpPainters(PainterTable& table);

PainterTable allPainters();

} // namespace glimmerdeep::assetgen
