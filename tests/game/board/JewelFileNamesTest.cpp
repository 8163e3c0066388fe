// The board's kept picture names: the right name for every picture and number, including numbers past
// the kept range, and a name handed out stays valid and unchanged while others are made; the pictures
// behind them, held once found and looked for again while missing.
#include "board/JewelFiles.h"
#include "engine/Director.hpp"
#include "engine/Image.hpp"
#include "engine/TextureCache.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(JewelFileNamesTest, NamesEachPictureForItsNumber) {
    struct Case {
        PieceFile file;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {PieceFile::Normal, 1, "playui/jewel/1.png"},
        {PieceFile::Area, 4, "playui/jewel/43c3z.png"},
        {PieceFile::Row, 7, "playui/jewel/7hz.png"},
        {PieceFile::Column, 2, "playui/jewel/2sz.png"},
        {PieceFile::Star, 3, "playui/bomb/normal/3.png"},
        {PieceFile::BeamRight, 5, "playui/bomb/right5.png"},
        {PieceFile::BeamLeft, 5, "playui/bomb/left5.png"},
        {PieceFile::BeamUp, 6, "playui/bomb/up6.png"},
        {PieceFile::BeamDown, 6, "playui/bomb/down6.png"},
        {PieceFile::Normal, 0, "playui/jewel/0.png"},
        {PieceFile::Normal, 15, "playui/jewel/15.png"},
        {PieceFile::Normal, 16, "playui/jewel/16.png"},
        {PieceFile::Row, 1234, "playui/jewel/1234hz.png"},
        {PieceFile::Star, -2, "playui/bomb/normal/-2.png"},
    };
    JewelFileNames names;
    for (const Case& c : cases) {
        EXPECT_EQ(names.name(c.file, c.n), c.expected) << c.expected;
        // Asked again, the same name comes back.
        EXPECT_EQ(names.name(c.file, c.n), c.expected) << c.expected;
    }
}

TEST(JewelFileNamesTest, AHandedOutNameOutlivesTheNamesMadeAfterIt) {
    JewelFileNames names;
    const std::string& kept = names.name(PieceFile::BeamLeft, 3);
    const std::string& far = names.name(PieceFile::BeamLeft, 300);
    const std::string* keptAt = &kept;
    const std::string* farAt = &far;
    for (int n = -50; n < 400; ++n) {
        names.name(PieceFile::BeamLeft, n);
        names.name(PieceFile::BeamRight, n);
    }
    EXPECT_EQ(&names.name(PieceFile::BeamLeft, 3), keptAt);
    EXPECT_EQ(&names.name(PieceFile::BeamLeft, 300), farAt);
    EXPECT_EQ(kept, "playui/bomb/left3.png");
    EXPECT_EQ(far, "playui/bomb/left300.png");
}

TEST(JewelFileNamesTest, APictureIsHeldOnceFoundAndLookedForAgainWhileMissing) {
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    const bool placeholders = cache->isMissingImagePlaceholderEnabled();
    cache->setMissingImagePlaceholder(false);
    // Names no picture folder holds, for numbers inside and past the kept range.
    for (const int n : {14, 99}) {
        JewelFileNames names;
        const std::string key = names.name(PieceFile::BeamUp, n);
        cache->removeTextureForKey(key);
        EXPECT_EQ(names.texture(PieceFile::BeamUp, n), nullptr) << n << ": no picture yet";

        engine::Texture* made = cache->addImage(key, engine::Image(2, 3));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(names.texture(PieceFile::BeamUp, n), made)
            << n << ": a missing picture is not kept as missing";
        EXPECT_EQ(names.texture(PieceFile::BeamUp, n), made) << n;
        if (n < 16) {
            // Held: the picture outlives the cache's own entry, as long as the names do.
            cache->removeTextureForKey(key);
            EXPECT_EQ(names.texture(PieceFile::BeamUp, n), made) << n;
            EXPECT_EQ(made->getPixelsWide(), 2u);
        }
        cache->removeTextureForKey(key);
    }
    cache->setMissingImagePlaceholder(placeholders);
}

} // namespace
