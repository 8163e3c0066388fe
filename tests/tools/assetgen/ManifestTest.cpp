// The manifest itself: every name the game's screens load is in it, its patterns are well formed, and its
// sizes fit the layout the pictures are shown in.
#include "assetgen/AssetCatalog.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace glimmerdeep::assets {
namespace {

// The included file is pasted between the braces, so it has to expand to string literals separated
// by commas. An entry may be a full file name or a "%d" pattern, since isKnownAsset accepts both.
const char* const kNamesTheGameLoads[] = {
#include "DescribedNames.inc"
};

TEST(AssetManifest, KnowsEveryNameTheGameLoads) {
    for (const char* name : kNamesTheGameLoads) {
        EXPECT_TRUE(isKnownAsset(name)) << name;
    }
}

// The ranges are written out here rather than read from the manifest, so the two have to agree.
// Each range is tried from end to end and then one past its end.
TEST(AssetManifest, CoversEveryNumberTheGameFillsIn) {
    // pattern, first and last number the game fills in
    const struct {
        const char* pattern;
        int first;
        int last;
    } cases[] = {
        {"playui/jewel/%d.png", 1, 7}, // start-up preloads seven piece pictures
        {"playui/jewel/%dhz.png", 1, 6},
        {"playui/jewel/%dsz.png", 1, 6},
        {"playui/jewel/%d3c3z.png", 1, 6},
        {"playui/jewel/zys/%dzys.png", 1, 6},
        {"playui/jewel/stone/8%d.png", 1, 3},
        {"exploreearth/stone/8%d.png", 1, 3},
        {"playui/jewel/stone/bomb/0%d.png", 1, 9},
        {"playui/bomb/normal/%d.png", 1, 6},
        {"playui/bomb/right%d.png", 1, 6},
        {"playui/bomb/left%d.png", 1, 6},
        {"playui/bomb/up%d.png", 1, 6},
        {"playui/bomb/down%d.png", 1, 6},
        {"playui/score/%d.png", 1, 6},
        {"playui/dragon/%d.png", 1, 3},
        {"playui/goldstar/%d.png", 1, 13},
        {"playui/propbtn/hammer/%d.png", 1, 3},
        {"playui/propbtn/bomb/%d.png", 1, 30},
        {"ranklist/no%d.png", 0, 3},
        {"sound/bkground%d.mp3", 1, 5},
    };
    for (const auto& c : cases) {
        for (int n = c.first; n <= c.last; ++n) {
            EXPECT_TRUE(isKnownAsset(fillPattern(c.pattern, n))) << c.pattern << " with " << n;
        }
        // A manifest range longer than the one above fails here: with 1 to 7 for
        // "playui/jewel/%d.png", number 8 must be unknown. Giving the manifest more pictures
        // therefore means raising `last` in this table too.
        EXPECT_FALSE(isKnownAsset(fillPattern(c.pattern, c.last + 1)))
            << c.pattern << " past its last number";
    }
}

TEST(AssetManifest, RejectsNamesItDoesNotHave) {
    // 8 lies one past the last piece, 1.jpg has the wrong extension, and the CN path is where a
    // picture is stored, not the name the game asks for.
    for (const char* name : {"", "playui/jewel/8.png", "playui/jewel/1.jpg", "playui/unknown.png",
                             "sound/x.wav", "CN/playui/pause/options.png", "playui/jewel/%s.png"}) {
        EXPECT_FALSE(isKnownAsset(name)) << name;
    }
}

TEST(AssetManifest, PatternsAndNamesAreWellFormed) {
    std::set<std::string> seen;
    // Shared by both tables, with `seen` captured by reference so that duplicates are found across
    // pictures and sounds as well as inside one table.
    auto check = [&seen](std::string_view pattern, int first, int last, std::string_view kind) {
        bool numbered = pattern.find("%d") != std::string_view::npos;
        // A plain name carries 0 and 0. A numbered one may still start at 0, as
        // "ranklist/no%d.png" with 0 to 3 does, because its last number is not 0.
        EXPECT_EQ(numbered, first != 0 || last != 0) << pattern;
        EXPECT_LE(first, last) << pattern;
        if (numbered) {
            EXPECT_EQ(pattern.find("%d"), pattern.rfind("%d")) << pattern << ": one number per name";
        }
        for (int n : patternNumbers(first, last)) {
            std::string name = fillPattern(pattern, n);
            // Expanded names are compared, not patterns, so a plain "playui/jewel/3.png" beside
            // "playui/jewel/%d.png" would be caught.
            EXPECT_TRUE(seen.insert(name).second) << name << " listed twice";
            auto dot = name.rfind('.');
            // Without a dot, substr below would throw. A failed ASSERT leaves just this lambda, so
            // the remaining entries are still checked.
            ASSERT_NE(dot, std::string::npos) << name;
            std::string ext = name.substr(dot);
            if (kind == "picture") {
                EXPECT_TRUE(ext == ".png" || ext == ".jpg") << name;
            } else {
                EXPECT_TRUE(ext == ".wav" || ext == ".mp3") << name;
            }
        }
    };
    for (const auto& entry : kPictures) {
        check(entry.pattern, entry.first, entry.last, "picture");
        EXPECT_GT(entry.width, 0) << entry.pattern;
        EXPECT_GT(entry.height, 0) << entry.pattern;
    }
    for (const auto& entry : kSounds) {
        check(entry.pattern, entry.first, entry.last, "sound");
    }
}

TEST(AssetManifest, PiecesFitTheirCellsInEveryMode) {
    // cell width, cell height and piece scale: Dead Rock and Against Time, then Explore Earth
    const struct { double width, height, scale; } boards[] = {{85, 86, 1.0}, {78, 84, 0.96}};
    for (const char* pattern : {"playui/jewel/%d.png", "playui/jewel/%dhz.png", "playui/jewel/%dsz.png",
                                "playui/jewel/%d3c3z.png", "playui/jewel/zys/%dzys.png"}) {
        const PictureEntry* entry = findPicture(pattern);
        ASSERT_NE(entry, nullptr) << pattern;
        for (const auto& board : boards) {
            // Pieces are 80 by 84: unscaled they fit 85 by 86, and at 0.96 they take 76.8 by 80.64
            // of 78 by 84.
            EXPECT_LE(entry->width * board.scale, board.width) << pattern;
            EXPECT_LE(entry->height * board.scale, board.height) << pattern;
        }
    }
    // stones are never scaled
    const PictureEntry* deep = findPicture("playui/jewel/stone/8%d.png");
    const PictureEntry* earth = findPicture("exploreearth/stone/8%d.png");
    ASSERT_NE(deep, nullptr);
    ASSERT_NE(earth, nullptr);
    // The deep stone is 84 by 86 in an 85 by 86 cell and the earth stone fills its 78 by 84 cell
    // exactly, so neither can grow in height.
    EXPECT_LE(deep->width, 85);
    EXPECT_LE(deep->height, 86);
    EXPECT_LE(earth->width, 78);
    EXPECT_LE(earth->height, 84);
}

TEST(AssetManifest, BeamsReachAcrossTheWidestBoard) {
    // Beams start at the piece and grow to `scale`; even from the board's edge they must cross it.
    const struct {
        const char* pattern;
        bool horizontal;
        double scale;
    } beams[] = {{"playui/bomb/right%d.png", true, 0.9},   {"playui/bomb/left%d.png", true, 0.9},
                 {"playui/bomb/up%d.png", false, 0.9},     {"playui/bomb/down%d.png", false, 0.9},
                 {"playui/bomb/cross/right.png", true, 1}, {"playui/bomb/cross/left1.png", true, 1},
                 {"playui/bomb/cross/up.png", false, 1},   {"playui/bomb/cross/down1.png", false, 1}};
    for (const auto& beam : beams) {
        const PictureEntry* entry = findPicture(beam.pattern);
        ASSERT_NE(entry, nullptr) << beam.pattern;
        // Only the long side counts. The scaled beams give 800 * 0.9 = 720 across and 940 * 0.9 =
        // 846 down, the unscaled ones 720 and 840.
        double reach = (beam.horizontal ? entry->width : entry->height) * beam.scale;
        EXPECT_GE(reach, beam.horizontal ? 704 : 832) << beam.pattern;
    }
}

TEST(AssetManifest, StoredPathsPutWordsInBothLanguageFolders) {
    for (const auto& file : pictureFiles()) {
        auto paths = storedPaths(file);
        if (file.entry->language == Language::PerLanguage) {
            // The size is asserted first because the lines below index the vector; CN must come
            // before EN.
            ASSERT_EQ(paths.size(), 2u) << file.name;
            EXPECT_EQ(paths[0], "CN/" + file.name);
            EXPECT_EQ(paths[1], "EN/" + file.name);
        } else {
            ASSERT_EQ(paths.size(), 1u) << file.name;
            EXPECT_EQ(paths[0], file.name);
        }
    }
}

} // namespace
} // namespace glimmerdeep::assets
