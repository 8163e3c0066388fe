/*
 * Checks the text renderer's sizes, drawn pixels, alignment, wrapping and handling of odd input
 * against the fonts installed on the machine. A test builds a TextStyle through style(), hands it
 * to measure() or render(), and reduces a bitmap to the box of its visible pixels with inkOf().
 * Many expectations are ranges, because exact pixels depend on the font and its smoothing. The
 * fixture owns the renderer and skips the test when that is not ready.
 */
#include "engine/render/TextRasterizer.hpp"

#include <gtest/gtest.h>

using namespace engine::render;

namespace {

struct Ink {
    // The box starts inside out, so the first visible pixel sets all four edges through min and
    // max. Without ink, count stays 0 and x1 and y1 stay -1. The edges are inclusive.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
};

Ink inkOf(const TextBitmap& b) {
    Ink ink;
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            // Pixels lie row by row, four bytes each with alpha last: in a bitmap 200 wide, x 5 of
            // row 1 has its alpha at (200 + 5) * 4 + 3 = 823. The threshold leaves out faint edge
            // pixels.
            if (b.rgba[(static_cast<std::size_t>(y) * b.width + x) * 4 + 3] > 64) {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x);
                ink.y1 = std::max(ink.y1, y);
                ++ink.count;
            }
        }
    }
    return ink;
}

// A width or height of 0 leaves that dimension to the text, as when the wrapping test fixes the
// width and reads back the height.
TextStyle style(const std::string& font, float size, int w = 0, int h = 0, TextAlign ha = TextAlign::Start,
                TextAlign va = TextAlign::Start) {
    TextStyle s;
    s.fontName = font;
    s.fontSize = size;
    s.fixedWidth = w;
    s.fixedHeight = h;
    s.horizontal = ha;
    s.vertical = va;
    return s;
}

class TextRasterizerTest : public testing::Test {
protected:
    void SetUp() override {
        if (!text.isReady()) {
            GTEST_SKIP() << "no fonts installed";
        }
    }
    TextRasterizer text;
};

} // namespace

TEST_F(TextRasterizerTest, FamiliesResolveToInstalledFonts) {
    EXPECT_NE(text.fontFileFor("Arial", U'A').find("LiberationSans"), std::string::npos);
    EXPECT_NE(text.fontFileFor("Arial", U'请').find("wqy"), std::string::npos);
    EXPECT_NE(text.fontFileFor("", U'金').find("wqy"), std::string::npos);
}

TEST_F(TextRasterizerTest, ChineseTextIsDrawn) {
    for (const char* s : {"请等待...", "金币不足"}) {
        const TextBitmap b = text.render(s, style("Arial", 30));
        const Ink ink = inkOf(b);
        SCOPED_TRACE(s);
        EXPECT_GT(b.width, 4 * 25);
        EXPECT_GT(ink.count, 200);
        EXPECT_GT(ink.x1 - ink.x0, 3 * 25);
    }
}

// Sizes follow the font: advances across, the line height down, one line per '\n'.
TEST_F(TextRasterizerTest, SizesComeFromFontMetrics) {
    int wide = 0, narrow = 0, h1 = 0, h2 = 0, unused = 0, big = 0;
    text.measure("WWWW", style("Arial", 20), wide, h1);
    text.measure("iiii", style("Arial", 20), narrow, unused);
    text.measure("WWWW\nii", style("Arial", 20), unused, h2);
    text.measure("WWWW", style("Arial", 40), big, unused);
    EXPECT_GT(wide, 2 * narrow);
    EXPECT_GE(h1, 20);
    EXPECT_LE(h1, 26);
    EXPECT_EQ(h2, 2 * h1);
    EXPECT_NEAR(big, 2 * wide, 2);
    // Liberation Sans is metric-compatible with Arial: "W" advances 0.944 em.
    EXPECT_NEAR(wide, 4 * 0.944 * 20, 1.5);

    const TextBitmap b = text.render("WWWW", style("Arial", 20));
    EXPECT_EQ(b.width, wide);
    EXPECT_EQ(b.height, h1);
    EXPECT_EQ(b.rgba.size(), static_cast<std::size_t>(wide * h1 * 4));
}

TEST_F(TextRasterizerTest, FixedDimensionsAlignTheText) {
    struct Case {
        TextAlign h, v;
        bool right, bottom, centred;
    };
    const Case cases[] = {{TextAlign::Start, TextAlign::Start, false, false, false},
                          {TextAlign::End, TextAlign::End, true, true, false},
                          {TextAlign::Center, TextAlign::Center, false, false, true}};
    for (const Case& c : cases) {
        const TextBitmap b = text.render("Go", style("Arial", 20, 200, 100, c.h, c.v));
        ASSERT_EQ(b.width, 200);
        ASSERT_EQ(b.height, 100);
        const Ink ink = inkOf(b);
        SCOPED_TRACE(static_cast<int>(c.h));
        if (c.centred) {
            // The vertical tolerance is wider because "Go" has no descender, so its ink need not
            // sit in the middle of its line.
            EXPECT_NEAR((ink.x0 + ink.x1) / 2, 100, 4);
            EXPECT_NEAR((ink.y0 + ink.y1) / 2, 50, 6);
        } else {
            EXPECT_EQ(ink.x1 > 150, c.right);
            EXPECT_EQ(ink.y1 > 80, c.bottom);
            EXPECT_EQ(ink.x0 < 10, !c.right);
        }
    }
}

TEST_F(TextRasterizerTest, FixedWidthWrapsWordsAndChinese) {
    int w = 0, h = 0, single = 0, unused = 0;
    text.measure("one", style("Arial", 20), unused, single);
    text.measure("one two three four five", style("Arial", 20, 80), w, h);
    EXPECT_EQ(w, 80);
    EXPECT_GE(h, 3 * single);
    // Chinese has no spaces, so lines must break between characters: twelve characters about 20
    // wide fit five to a line of 100, which gives 5 + 5 + 2, three lines.
    text.measure("请等待请等待请等待请等待", style("Arial", 20, 100), w, h);
    EXPECT_EQ(h, 3 * single);
    const TextBitmap b = text.render("请等待请等待请等待请等待", style("Arial", 20, 100));
    EXPECT_LT(inkOf(b).x1, 100);
    EXPECT_GT(inkOf(b).y1, 2 * single);
}

TEST_F(TextRasterizerTest, EmptyAndBrokenTextAreHarmless) {
    // Starting from -1 shows that measure() writes both results even when there is nothing to
    // draw.
    int w = -1, h = -1;
    text.measure("", style("Arial", 20), w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    text.measure("", style("Arial", 20, 50, 30), w, h);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 30);
    // A Chinese character cut after its first byte, then a stray continuation byte.
    const TextBitmap b = text.render(std::string("ab\xe9") + "\x80" + "c", style("NoSuchFamily", 20));
    // The intact letters must still be drawn, and the unknown family name must not leave the text
    // without a font.
    EXPECT_GT(b.width, 0);
    EXPECT_GT(inkOf(b).count, 0);
}
