// Digit strips feed character-map labels, which cut glyph i at x = i * glyph width: the strip must be
// exactly ten glyphs of the label's size, '0' first, each inside its own cell.
#include "PictureFile.h"
#include "assetgen/AssetCatalog.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace glimmerdeep::assets::test {
namespace {

struct StripCase {
    std::string name;
    int glyphWidth;
    int glyphHeight;
};

// Glyph sizes as the labels that use the strips are created with.
std::vector<StripCase> stripCases() {
    std::vector<StripCase> cases = {
        {"playui/score.png", 20, 30},
        {"playui/glodscore.png", 20, 30},
        {"deadui/score.png", 25, 30},
        {"startui/shopping/goldnumber.png", 22, 28},
        {"startui/shopping/propprice.png", 24, 30},
        {"ranklist/ranknum.png", 25, 37},
    };
    for (int kind = 1; kind <= 6; ++kind) {
        cases.push_back({fillPattern("playui/score/%d.png", kind), 39, 50});
    }
    return cases;
}

int inkInCell(const Picture& p, int cell, int glyphWidth) {
    int ink = 0;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = cell * glyphWidth; x < (cell + 1) * glyphWidth; ++x) {
            ink += p.alpha(x, y) > 128 ? 1 : 0;
        }
    }
    return ink;
}

TEST(DigitStrip, IsTenGlyphsOfTheLabelSize) {
    for (const auto& c : stripCases()) {
        Picture p(resourcePath(c.name));
        ASSERT_TRUE(p.ok()) << c.name;
        EXPECT_EQ(p.width(), 10 * c.glyphWidth) << c.name;
        EXPECT_EQ(p.height(), c.glyphHeight) << c.name;
        const DigitStripEntry* entry = findDigitStrip(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->glyphWidth, c.glyphWidth) << c.name;
        EXPECT_EQ(entry->glyphHeight, c.glyphHeight) << c.name;
    }
}

TEST(DigitStrip, EveryGlyphStaysInsideItsCell) {
    for (const auto& c : stripCases()) {
        Picture p(resourcePath(c.name));
        ASSERT_TRUE(p.ok()) << c.name;
        for (int cell = 0; cell < 10; ++cell) {
            EXPECT_GT(inkInCell(p, cell, c.glyphWidth), c.glyphWidth * c.glyphHeight / 12)
                << c.name << " glyph " << cell << " is missing";
            // the cell's outer columns stay clear, or neighbouring glyphs would show slivers of each other
            for (int y = 0; y < p.height(); ++y) {
                EXPECT_LT(p.alpha(cell * c.glyphWidth, y), 64) << c.name << " glyph " << cell << " row " << y;
                EXPECT_LT(p.alpha((cell + 1) * c.glyphWidth - 1, y), 64) << c.name << " glyph " << cell;
            }
        }
    }
}

TEST(DigitStrip, GlyphsRunInCharacterOrderFromZero) {
    // '0' has a hole in its middle where '8' crosses and '1' has its stem; '1' and '7' carry less ink than
    // '8'. A strip shifted by a glyph or in another order breaks these.
    for (const auto& c : stripCases()) {
        Picture p(resourcePath(c.name));
        ASSERT_TRUE(p.ok()) << c.name;
        auto middle = [&](int cell) {
            return p.alpha(cell * c.glyphWidth + c.glyphWidth / 2, c.glyphHeight / 2);
        };
        int hole = 255;
        for (int x = c.glyphWidth / 3; x <= c.glyphWidth * 2 / 3; ++x) {
            hole = std::min(hole, p.alpha(x, c.glyphHeight / 2));
        }
        EXPECT_LT(hole, 64) << c.name << ": no hole in the middle of cell 0";
        EXPECT_GT(middle(1), 128) << c.name;
        EXPECT_GT(middle(8), 128) << c.name;
        EXPECT_LT(inkInCell(p, 1, c.glyphWidth), inkInCell(p, 8, c.glyphWidth)) << c.name;
        EXPECT_LT(inkInCell(p, 7, c.glyphWidth), inkInCell(p, 8, c.glyphWidth)) << c.name;
    }
}

} // namespace
} // namespace glimmerdeep::assets::test
