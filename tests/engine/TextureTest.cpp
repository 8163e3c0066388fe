/*
 * Checks how pictures get from files or memory into Image, then into the texture cache, and from
 * there into sprites. The fixture writes small real pictures into a temporary directory and makes
 * it the resource root, so names such as "playui/jewel/1.png" resolve there. Synchronous loads
 * return a texture or null at once. Asynchronous ones need two steps: waitForAsyncLoads() lets the
 * loading finish, and a stepped frame then runs the callbacks. The sizes of the pictures differ,
 * which lets a test tell from a size alone which file was used.
 */
#include "EngineTest.hpp"
#include "PictureFiles.hpp"
#include "TempDir.hpp"
#include "engine/Image.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test {
namespace {

class Textures : public EngineTest {
protected:
    // The base SetUp comes first, then the resource root is pointed at this test's directory. The
    // ASSERTs stop the setup if a picture can't be written, since the tests would otherwise fail
    // for a misleading reason.
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::getInstance().setResourceRoot(m_dir.path());
        std::filesystem::create_directories(m_dir.path() + "playui/jewel");
        ASSERT_TRUE(writeTestPng(m_dir.path() + "playui/jewel/1.png", 85, 86));
        ASSERT_TRUE(writeTestPng(m_dir.path() + "playui/jewel/2.png", 3, 5));
        ASSERT_TRUE(writeTestJpeg(m_dir.path() + "playui/bk2.jpg", 72, 128, 90));
        // A PNG signature followed by plain text: the file exists and looks like a PNG at its
        // start, but can't be decoded. That is a different failure from a missing file.
        m_dir.write("playui/broken.png", "\x89PNG\r\n\x1a\nnot really");
    }
    TextureCache* cache() { return Director::getInstance()->getTextureCache(); }

    // Built with the fixture object, so it exists before SetUp() runs, and removed with it after
    // the test has ended. Each test gets its own fixture and so its own directory.
    TempDir m_dir;
};

TEST_F(Textures, PngAndJpegDecodeThroughTheirLibraries) {
    Image png;
    ASSERT_TRUE(png.loadFromFile(m_dir.path() + "playui/jewel/2.png"));
    EXPECT_EQ(png.getWidth(), 3u);
    EXPECT_EQ(png.getHeight(), 5u);
    // The bottom right pixel of the 3 by 5 picture, as indices start at 0; reading it shows that
    // rows and columns aren't mixed up. The alpha of 200 shows that transparency isn't replaced by
    // 255.
    const std::uint8_t* p = png.pixelAt(2, 4);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{2, 4, 7, 200}));

    Image jpeg;
    ASSERT_TRUE(jpeg.loadFromFile(m_dir.path() + "playui/bk2.jpg"));
    EXPECT_EQ(jpeg.getWidth(), 72u);
    EXPECT_EQ(jpeg.getHeight(), 128u);
    // JPEG is lossy, so the grey of 90 may be off by up to 3. It has no alpha channel, so the
    // alpha must be filled in as exactly 255.
    EXPECT_NEAR(jpeg.pixelAt(10, 10)[0], 90, 3);
    EXPECT_EQ(jpeg.pixelAt(10, 10)[3], 255);
}

TEST(Image, AFilledPictureHoldsItsColourInEveryPixel) {
    struct Case {
        unsigned width, height;
    };
    // Odd sizes, so that the last copy of the fill is a part of what was filled before it; colours of
    // four equal bytes (filled in one pass) and of bytes that differ only in one place.
    for (const std::uint32_t colour : {0x11223344u, 0xFFFFFFFFu, 0x00000000u, 0xFFFFFF00u, 0x7F7F7F7Eu}) {
        // The colour is packed with red in the highest byte and alpha in the lowest, and the
        // pixels must hold the bytes in that order on any machine: 0x11223344 gives 17, 34, 51,
        // 68.
        const std::vector<int> bytes{int(colour >> 24), int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF),
                                     int(colour & 0xFF)};
        // 7 by 0 is the empty case: the pixel buffer must have size 0, and the loop below then has
        // nothing to check.
        for (const Case& c : {Case{1, 1}, Case{3, 5}, Case{80, 80}, Case{7, 0}}) {
            SCOPED_TRACE(std::to_string(colour) + " " + std::to_string(c.width) + "x" +
                         std::to_string(c.height));
            const Image image(c.width, c.height, colour);
            // An ASSERT, because the loop below reads four bytes at a time and relies on this
            // size. The cast comes first so that the product is computed as size_t.
            ASSERT_EQ(image.getPixels().size(), std::size_t(c.width) * c.height * 4);
            for (std::size_t i = 0; i < image.getPixels().size(); i += 4) {
                const std::uint8_t* p = image.getPixels().data() + i;
                ASSERT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), bytes) << i;
            }
        }
    }
}

TEST_F(Textures, UndecodableDataFailsCleanly) {
    const std::string cases[] = {"playui/broken.png", "nothing/here.png"};
    // One file exists but can't be decoded, the other doesn't exist. Both must leave the Image
    // empty and give a null texture.
    for (const std::string& name : cases) {
        Image image;
        EXPECT_FALSE(image.loadFromFile(m_dir.path() + name)) << name;
        EXPECT_TRUE(image.isEmpty());
        EXPECT_EQ(cache()->addImage(name), nullptr) << name;
    }
    const std::uint8_t truncatedJpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};
    Image image;
    EXPECT_FALSE(image.loadFromMemory(truncatedJpeg, sizeof truncatedJpeg));
}

TEST_F(Textures, SynchronousLoadsAreCachedAndSpritesTakeTheirSize) {
    Texture* first = cache()->addImage("playui/jewel/1.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache()->addImage("playui/jewel/1.png"), first);
    EXPECT_EQ(first->getContentSize(), Size(85, 86));
    Sprite* sprite = Sprite::create("playui/jewel/1.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(85, 86));
    EXPECT_EQ(sprite->getAnchorPoint(), Point(0.5f, 0.5f));
    // A sprite made from a part of the picture takes the size of the rectangle, 30 by 40, not the
    // 85 by 86 of the texture.
    Sprite* part = Sprite::create("playui/jewel/1.png", Rect(10, 20, 30, 40));
    EXPECT_EQ(part->getContentSize(), Size(30, 40));
    EXPECT_EQ(Sprite::create("playui/missing.png"), nullptr);
    EXPECT_FALSE(sprite->setTexture("playui/missing.png"));
    EXPECT_EQ(sprite->getTexture(), first) << "a failed swap keeps the picture";
}

TEST_F(Textures, SearchPathsAreTriedInOrderBeforeTheRoot) {
    std::filesystem::create_directories(m_dir.path() + "CN/playui/jewel");
    ASSERT_TRUE(writeTestPng(m_dir.path() + "CN/playui/jewel/1.png", 9, 9));
    // "EN" has no directory here, so the search must pass over it. 1.png is then found under "CN",
    // while 2.png is only in the root and is found there last.
    FileUtils::getInstance().setSearchPaths({"EN", "CN"});
    EXPECT_EQ(FileUtils::getInstance().fullPathForFilename("playui/jewel/1.png"),
              m_dir.path() + "CN/playui/jewel/1.png");
    EXPECT_EQ(FileUtils::getInstance().fullPathForFilename("playui/jewel/2.png"),
              m_dir.path() + "playui/jewel/2.png");
    // 9 by 9 is the size of the "CN" file; the root's file of the same name is 85 by 86.
    EXPECT_EQ(cache()->addImage("playui/jewel/1.png")->getContentSize(), Size(9, 9));
    EXPECT_FALSE(FileUtils::getInstance().isFileExist("playui/none.png"));
}

TEST_F(Textures, AsynchronousLoadsCompleteOnTheMainThreadInOrderFailuresIncluded) {
    // Good, missing and broken files are mixed, and one name is asked for twice while its first
    // load is still pending. Each request must get its own callback, in the order of asking.
    const std::vector<std::string> names = {"playui/bk2.jpg",    "playui/missing.png", "playui/jewel/1.png",
                                            "playui/broken.png", "playui/jewel/1.png", "playui/jewel/2.png"};
    std::vector<std::string> completed;
    std::vector<bool> gotTexture;
    const std::thread::id mainThread = std::this_thread::get_id();
    bool allOnMain = true;
    for (const std::string& name : names) {
        cache()->addImageAsync(name, [&, name](Texture* texture) {
            completed.push_back(name);
            gotTexture.push_back(texture != nullptr);
            allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        });
    }
    // Exact even if some files are already decoded, because a request counts as pending until a
    // frame completes it.
    EXPECT_EQ(cache()->getPendingAsyncCount(), names.size());
    cache()->waitForAsyncLoads();
    EXPECT_TRUE(completed.empty()) << "nothing completes outside a frame";
    step();
    EXPECT_EQ(completed, names);
    EXPECT_EQ(gotTexture, (std::vector<bool>{true, false, true, false, true, true}));
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(cache()->getPendingAsyncCount(), 0u);
    EXPECT_NE(cache()->getTextureForKey("playui/bk2.jpg"), nullptr);
}

TEST_F(Textures, AlreadyCachedFilesStillCompleteInTurn) {
    // Loaded beforehand, so its later request needs no decoding and could overtake the JPEG if the
    // order weren't kept.
    ASSERT_NE(cache()->addImage("playui/jewel/2.png"), nullptr);
    std::vector<int> order;
    cache()->addImageAsync("playui/bk2.jpg", [&](Texture*) { order.push_back(1); });
    cache()->addImageAsync("playui/jewel/2.png", [&](Texture*) { order.push_back(2); });
    cache()->waitForAsyncLoads();
    step();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(Textures, ResetDropsLoadsStillInFlight) {
    int calls = 0;
    cache()->addImageAsync("playui/bk2.jpg", [&](Texture*) { ++calls; });
    // The request was made before the reset, so its callback must never run, however the load
    // itself ends.
    Director::getInstance()->reset();
    cache()->waitForAsyncLoads();
    step(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(Textures, ANameLookedUpBeforeFollowsEveryChangeOfTheCache) {
    const std::string name = "playui/jewel/1.png";
    struct Case {
        const char* change;
        std::function<void(TextureCache*)> apply;
        std::function<Texture*(TextureCache*)> expected; // what the name finds afterwards
    };
    // Set by `apply` and read by `expected` through a reference, so `apply` has to be called
    // first.
    Texture* replacement = nullptr;
    const Case cases[] = {
        {"replaced by a picture in memory",
         [&](TextureCache* c) { replacement = c->addImage(name, Image(2, 2, 0xFF0000FFu)); },
         [&](TextureCache*) { return replacement; }},
        {"replaced by a texture made elsewhere",
         [&](TextureCache* c) {
             // The texture is created with the word "drawn" but added under `name`; the lookup
             // must follow the name given to addTexture().
             replacement = Texture::create(Image(3, 3, 0xFFFFFFFFu), "drawn");
             c->addTexture(replacement, name);
         },
         [&](TextureCache*) { return replacement; }},
        {"removed by name", [&](TextureCache* c) { c->removeTextureForKey(name); },
         [](TextureCache*) { return nullptr; }},
        {"removed as unused, once the frame let go of it",
         [](TextureCache* c) {
             step();
             c->removeUnusedTextures();
         },
         [](TextureCache*) { return nullptr; }},
        {"all removed", [](TextureCache* c) { c->removeAllTextures(); },
         [](TextureCache*) { return nullptr; }},
        {"another name added", [](TextureCache* c) { c->addImage("playui/jewel/2.png"); },
         [&](TextureCache* c) { return c->addImage(name); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        cache()->removeAllTextures();
        ASSERT_NE(cache()->addImage(name), nullptr);
        // This lookup before the change is the point of the test: an answer remembered here must
        // not survive the change.
        ASSERT_EQ(cache()->getTextureForKey(name), cache()->addImage(name));
        c.apply(cache());
        Texture* expected = c.expected(cache());
        EXPECT_EQ(cache()->getTextureForKey(name), expected);
        // Skipped for removed names, because the file is still on disk and creating a sprite would
        // load it again.
        if (expected != nullptr) {
            EXPECT_EQ(Sprite::create(name)->getTexture(), expected);
        }
    }

    // Names alike in their length and last bytes are each found as themselves, in turn.
    const std::string alike = "mirror/jewel/1.png";
    ASSERT_EQ(alike.size(), name.size());
    // No such file exists, so this name can only be found through the picture added here. Both
    // names are 18 characters long and end in "/jewel/1.png".
    Texture* own = cache()->addImage(alike, Image(4, 4, 0xFFFFFFFFu));
    Texture* loaded = cache()->addImage(name);
    // Taking turns makes each lookup follow one for the other name, so a remembered answer for the
    // wrong name would show.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(cache()->getTextureForKey(name), loaded);
        EXPECT_EQ(cache()->getTextureForKey(alike), own);
    }
    // As long as the others and one character away from `name`, but never added, so it must find
    // nothing.
    EXPECT_EQ(cache()->getTextureForKey("playui/jewel/3.png"), nullptr);
}

TEST_F(Textures, PlaceholderStandsInForMissingPicturesWhenAsked) {
    cache()->setMissingImagePlaceholder(true, Size(80, 80));
    Sprite* sprite = Sprite::create("playui/jewel/9.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(80, 80));
    bool gotOne = false;
    cache()->addImageAsync("playui/gone.png", [&](Texture* t) { gotOne = t != nullptr; });
    cache()->waitForAsyncLoads();
    step();
    EXPECT_TRUE(gotOne);
    EXPECT_EQ(cache()->addImage("playui/jewel/2.png")->getContentSize(), Size(3, 5))
        << "real files still load";
    // A picture held only in memory isn't missing, so its own 2 by 2 size must win over the 80 by
    // 80 placeholder.
    cache()->addImage("mem/one.png", Image(2, 2, 0xFF0000FFu));
    EXPECT_EQ(Sprite::create("mem/one.png")->getContentSize(), Size(2, 2));
}

} // namespace
} // namespace engine::test
