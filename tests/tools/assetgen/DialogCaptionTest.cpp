// Dialog pictures carry their own titles and captions, and the game draws its switches, values and texts
// over them at fixed places. No title or caption may reach into those places: there the picture shows
// only its dark body, in either language.
#include "PictureFile.h"

#include <gtest/gtest.h>
#include <string>

namespace glimmerdeep::assets::test {
namespace {

// A place inside a picture (pixels, y down) where the game draws.
struct Keep {
    const char* picture;
    const char* what;
    int x, y, w, h;
};

// Captions are light on a dark body; anything brighter than this inside a kept place is a caption.
bool bright(uint32_t pixel) {
    const int r = static_cast<int>((pixel >> 16) & 0xff);
    const int g = static_cast<int>((pixel >> 8) & 0xff);
    const int b = static_cast<int>(pixel & 0xff);
    return (r * 299 + g * 587 + b * 114) / 1000 > 140;
}

TEST(DialogCaptions, KeepClearOfWhereTheGameDraws) {
    const Keep places[] = {
        // The sound dialog (centred at (360, 640), 480 high): the music row's band around canvas y 770,
        // holding its caption and switch.
        {"startui/option/bk.png", "music row", 40, 68, 480, 84},
        // The game-over panel (590 high): the share of players beaten, "100%" in 32-point type centred
        // on (295, 157) of the panel, with a few pixels around it.
        {"deadui/bk.png", "share of players beaten", 248, 408, 94, 50},
    };
    for (const char* folder : {"CN", "EN"}) {
        for (const Keep& keep : places) {
            SCOPED_TRACE(std::string(folder) + "/" + keep.picture + ": " + keep.what);
            Picture picture(resourcePath(std::string(folder) + "/" + keep.picture));
            ASSERT_TRUE(picture.ok());
            int lit = 0;
            for (int y = keep.y; y < keep.y + keep.h; ++y) {
                for (int x = keep.x; x < keep.x + keep.w; ++x) {
                    lit += bright(picture.pixel(x, y)) ? 1 : 0;
                }
            }
            EXPECT_EQ(lit, 0);
        }
    }
}

} // namespace
} // namespace glimmerdeep::assets::test
