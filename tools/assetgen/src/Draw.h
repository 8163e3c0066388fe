// Drawing helpers shared by the painters: colours, shapes, glows, panels and buttons.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <string_view>

namespace glimmerdeep::assetgen {

struct Rgb {
    double r;
    double g;
    double b;
};

Rgb hexRgb(uint32_t hex);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);
Rgb darker(Rgb c, double t);
Rgb hsv(double hueDegrees, double saturation, double value);
void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);

// Deterministic pseudo-random numbers, seeded from a text so every picture gets its own stream.
class Rng {
public:
    explicit Rng(std::string_view seed);
    double next(); // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    uint64_t m_state;
};

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void polygonPath(cairo_t* cr, double cx, double cy, int sides, double radius, double rotation);
void starPath(cairo_t* cr, double cx, double cy, int points, double outer, double inner, double rotation);

// A soft round glow: full colour in the middle fading to nothing at `radius`.
void glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha);
// A four-pointed twinkle with a bright core.
void sparkle(cairo_t* cr, double cx, double cy, double size, double alpha);
// Stroke the current path several times, wide and faint to narrow and strong, for a glowing outline.
void glowStroke(cairo_t* cr, Rgb c, double width, double alpha);

// A dialog panel: layered border, deep gradient body, a soft top sheen.
void panel(cairo_t* cr, double x, double y, double w, double h, Rgb body, Rgb border);
// A raised, rounded button body; `pressed` sinks it and darkens it.
void buttonBody(cairo_t* cr, double x, double y, double w, double h, Rgb base, bool pressed);
// A round icon button body.
void roundButtonBody(cairo_t* cr, double cx, double cy, double radius, Rgb base);
// A gold coin.
void coin(cairo_t* cr, double cx, double cy, double radius);
// Fill the whole picture with a vertical gradient.
void verticalGradient(cairo_t* cr, double w, double h, Rgb top, Rgb bottom);

inline constexpr double kPi = 3.14159265358979323846;

} // namespace glimmerdeep::assetgen
