// Dialogs draw their buttons as one picture and test touches against fixed rectangles. Each button must be
// drawn inside its rectangle and fill it, nothing may be drawn outside them, and each pressed picture must
// show exactly that one button pressed.
#include "PictureFile.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace glimmerdeep::assets::test {
namespace {

// Canvas rectangles: origin at the lower left, y up.
struct Rect {
    int x, y, w, h;
};

struct StripCase {
    std::string released;
    std::vector<std::string> pressed; // one per rectangle, in rectangle order
    std::vector<Rect> rects;
};

// Where a dialog centres its button picture, given the picture's size.
struct Placement {
    double centreX;
    double centreY;
};

StripCase pauseCase() {
    return {"playui/pause/options.png",
            {"playui/pause/homedn.png", "playui/pause/replaydn.png", "playui/pause/continuedn.png"},
            {{81, 415, 187, 90}, {274, 415, 187, 90}, {464, 415, 187, 90}}};
}

StripCase gameOverCase() {
    return {"deadui/option.png",
            {"deadui/homedn.png", "deadui/replaydn.png", "deadui/sharedn.png"},
            {{73, 438, 187, 90}, {262, 438, 187, 90}, {452, 438, 187, 90}}};
}

StripCase continueCase() {
    return {"prestartui/lastnew/normal.png",
            {"prestartui/lastnew/lastgame.png", "prestartui/lastnew/newgame.png"},
            {{95, 600, 252, 84}, {353, 600, 273, 86}}};
}

// Rectangle in picture pixels (y down) for a picture of the given size centred at `at`.
Rect toPicture(const Rect& r, const Picture& p, Placement at) {
    int left = static_cast<int>(at.centreX - p.width() / 2.0);
    int top = static_cast<int>(at.centreY + p.height() / 2.0);
    return {r.x - left, top - (r.y + r.h), r.w, r.h};
}

bool inside(const Rect& r, int x, int y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

void checkStrip(const std::string& folder, const StripCase& c, Placement at) {
    SCOPED_TRACE(folder + "/" + c.released);
    Picture released(resourcePath(folder + "/" + c.released));
    ASSERT_TRUE(released.ok());
    std::vector<Rect> rects;
    for (const auto& r : c.rects) {
        Rect local = toPicture(r, released, at);
        ASSERT_GE(local.x, 0);
        ASSERT_GE(local.y, 0);
        ASSERT_LE(local.x + local.w, released.width());
        ASSERT_LE(local.y + local.h, released.height());
        rects.push_back(local);
    }
    // each button fills its rectangle, and nothing shows outside the rectangles
    std::vector<int> filled(rects.size(), 0);
    for (int y = 0; y < released.height(); ++y) {
        for (int x = 0; x < released.width(); ++x) {
            bool inAny = false;
            for (size_t i = 0; i < rects.size(); ++i) {
                if (inside(rects[i], x, y)) {
                    inAny = true;
                    filled[i] += released.alpha(x, y) >= 128 ? 1 : 0;
                }
            }
            if (!inAny) {
                ASSERT_EQ(released.alpha(x, y), 0) << "drawn outside every button at " << x << "," << y;
            }
        }
    }
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_GE(filled[i], rects[i].w * rects[i].h * 85 / 100)
            << "button " << i << " does not fill its rectangle";
        EXPECT_EQ(released.alpha(rects[i].x + rects[i].w / 2, rects[i].y + rects[i].h / 2), 255)
            << "button " << i;
    }
    // a pressed picture changes its own button and nothing else
    ASSERT_EQ(c.pressed.size(), rects.size());
    for (size_t i = 0; i < c.pressed.size(); ++i) {
        Picture pressed(resourcePath(folder + "/" + c.pressed[i]));
        ASSERT_TRUE(pressed.ok()) << c.pressed[i];
        ASSERT_EQ(pressed.width(), released.width()) << c.pressed[i];
        ASSERT_EQ(pressed.height(), released.height()) << c.pressed[i];
        int changed = 0;
        for (int y = 0; y < released.height(); ++y) {
            for (int x = 0; x < released.width(); ++x) {
                if (inside(rects[i], x, y)) {
                    changed += pressed.pixel(x, y) != released.pixel(x, y) ? 1 : 0;
                } else {
                    ASSERT_EQ(pressed.pixel(x, y), released.pixel(x, y))
                        << c.pressed[i] << " changes more than its button at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(changed, rects[i].w * rects[i].h / 5) << c.pressed[i] << " does not look pressed";
    }
}

class DialogButtons : public ::testing::TestWithParam<std::string> {};

TEST_P(DialogButtons, PauseDialog) {
    checkStrip(GetParam(), pauseCase(), {370, 458});
}

TEST_P(DialogButtons, ContinueOrNewDialog) {
    checkStrip(GetParam(), continueCase(), {360, 640});
}

TEST_P(DialogButtons, GameOverDialog) {
    // The strip sits at (304, 62) on the panel; the panel is centred at x 362 and slides down from the top
    // edge (1280) by 564, then 20 more and 20 back, coming to rest with its centre at y 716.
    Picture panel(resourcePath(GetParam() + "/deadui/bk.png"));
    ASSERT_TRUE(panel.ok());
    double left = 362 - panel.width() / 2.0;
    double bottom = 716 - panel.height() / 2.0;
    checkStrip(GetParam(), gameOverCase(), {left + 304, bottom + 62});
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogButtons, ::testing::Values("CN", "EN"));

} // namespace
} // namespace glimmerdeep::assets::test
