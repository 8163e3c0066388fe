// Where the dialogs put their drawn-button pictures on the 720 by 1280 canvas, and the touch rectangles
// they test against. The painters draw each button exactly inside its rectangle, so what the player sees
// is what the player can press.
#pragma once

#include <array>
#include <cstddef>

namespace glimmerdeep::assetgen {

// A rectangle on the canvas: origin at the lower left, y up, as the dialogs list them.
struct ScreenRect {
    double x;
    double y;
    double w;
    double h;
};

// A rectangle inside a picture: origin at the top left, y down, as cairo draws.
struct PictureRect {
    double x;
    double y;
    double w;
    double h;
};

struct ButtonStrip {
    double centreX; // where the dialog centres the picture on the canvas
    double centreY;
    double width; // the picture's size
    double height;
    std::array<ScreenRect, 3> rects;
    int count;

    constexpr PictureRect local(int i) const {
        const ScreenRect& r = rects[static_cast<std::size_t>(i)];
        double left = centreX - width / 2;
        double top = centreY + height / 2;
        return {r.x - left, top - (r.y + r.h), r.w, r.h};
    }
};

// Pause dialog: home, replay, continue; the picture sits at (370, 458).
inline constexpr ButtonStrip kPauseButtons{
    370, 458, 600, 110, {{{81, 415, 187, 90}, {274, 415, 187, 90}, {464, 415, 187, 90}}}, 3};

// Game-over dialog: home, replay, share. The picture is at (304, 62) on a 620 by 590 panel whose centre
// comes to rest at (362, 716), which puts the picture's centre at (356, 483).
inline constexpr ButtonStrip kGameOverButtons{
    356, 483, 580, 100, {{{73, 438, 187, 90}, {262, 438, 187, 90}, {452, 438, 187, 90}}}, 3};

// Continue-or-new dialog: continue, new game; the picture sits at (360, 640).
inline constexpr ButtonStrip kContinueOrNewButtons{
    360, 640, 560, 100, {{{95, 600, 252, 84}, {353, 600, 273, 86}, {0, 0, 0, 0}}}, 2};

} // namespace glimmerdeep::assetgen
