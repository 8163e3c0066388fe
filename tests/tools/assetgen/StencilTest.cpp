// The prop guide cuts its holes with the alpha of two outline pictures (threshold 0.05) out of a dimming
// picture: the outlines must be opaque where the hole goes and transparent around it, and the dimming
// picture must cover every pixel.
#include "PictureFile.h"

#include <cmath>
#include <gtest/gtest.h>

namespace glimmerdeep::assets::test {
namespace {

constexpr int kStencilThreshold = 13; // 0.05 of 255

TEST(PropGuideStencil, ButtonOutlineIsAHoleWithTransparentSurroundings) {
    Picture p(resourcePath("playui/propbtn/proplineout.png"));
    ASSERT_TRUE(p.ok());
    for (int x = 0; x < p.width(); ++x) {
        EXPECT_EQ(p.alpha(x, 0), 0) << x;
        EXPECT_EQ(p.alpha(x, p.height() - 1), 0) << x;
    }
    for (int y = 0; y < p.height(); ++y) {
        EXPECT_EQ(p.alpha(0, y), 0) << y;
        EXPECT_EQ(p.alpha(p.width() - 1, y), 0) << y;
    }
    // the hole covers a prop button shown at 0.9 (a disc of about 45 around the button's centre)
    double cx = p.width() / 2.0;
    double cy = p.height() / 2.0;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= 45) {
                EXPECT_GT(p.alpha(x, y), kStencilThreshold) << x << "," << y;
            }
        }
    }
}

TEST(PropGuideStencil, BoardOutlineCoversTheBoardWithTransparentCorners) {
    Picture p(resourcePath("playui/propbtn/bklineout.png"));
    ASSERT_TRUE(p.ok());
    for (auto [x, y] :
         {std::pair{0, 0}, {p.width() - 1, 0}, {0, p.height() - 1}, {p.width() - 1, p.height() - 1}}) {
        EXPECT_EQ(p.alpha(x, y), 0) << "corner " << x << "," << y;
    }
    // stretched over the board, it opens the board from edge to edge
    for (int x = 0; x < p.width(); ++x) {
        EXPECT_GT(p.alpha(x, p.height() / 2), kStencilThreshold) << x;
    }
    for (int y = 0; y < p.height(); ++y) {
        EXPECT_GT(p.alpha(p.width() / 2, y), kStencilThreshold) << y;
    }
}

TEST(PropGuideStencil, DimmingCoversTheWholeScreen) {
    Picture p(resourcePath("playui/propbtn/bg.png"));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.width(), 720);
    EXPECT_EQ(p.height(), 1280);
    int thinnest = 255;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            thinnest = std::min(thinnest, p.alpha(x, y));
        }
    }
    EXPECT_GT(thinnest, kStencilThreshold);
}

} // namespace
} // namespace glimmerdeep::assets::test
