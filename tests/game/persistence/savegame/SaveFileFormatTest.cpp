// The bytes of the saved-game file and the settings a save writes.
#include "SaveGameFixture.h"
#include "board/JewelMatrixOper.h"
#include "engine/FileUtils.hpp"
#include "engine/SettingsStore.hpp"
#include "persistence/SaveFileManager.h"
#include "play/MyLabel.h"
#include "play/PlayUI.h"

#include <cstdint>
#include <cstring>

namespace {

// Starts at the highest of the four bytes and shifts down to the lowest, so the result is the same
// on any host: 04 03 02 01 gives 0x01020304. Going through unsigned char keeps a byte of 0x80 or
// more from being sign-extended over the bytes already gathered. The caller must make sure that
// offset + 3 is inside the string.
std::int32_t intAt(const std::string& bytes, std::size_t offset) {
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(u);
}

// One character for the state and seven four-byte integers: 1 + 7 * 4 = 29.
constexpr std::size_t kHeader = 29;
// Three integers (kind, elimination kind or hit points, number of drops) take 12 bytes; the other
// 192 hold picture names in slots of 64.
constexpr std::size_t kCell = 204;

} // namespace

TEST(SaveFileName, EachModeHasItsFileInTheWritableDirectory) {
    engine::FileUtils::getInstance().setWritablePath("/tmp/glimmerdeep-names");
    const struct {
        int mode;
        const char* path;
    } cases[] = {{1, "/tmp/glimmerdeep-names/deadrockinfo.txt"},
                 {2, "/tmp/glimmerdeep-names/exploreinfo.txt"},
                 {3, "/tmp/glimmerdeep-names/againsttime.txt"},
                 {0, "/tmp/glimmerdeep-names/"},
                 {4, "/tmp/glimmerdeep-names/"}};
    for (const auto& c : cases)
        EXPECT_EQ(SaveFileManager::getInstance()->getFileSrc(c.mode), c.path) << "mode " << c.mode;
    // The path belongs to a shared instance and would otherwise carry over into later tests.
    engine::FileUtils::getInstance().setWritablePath("");
}

TEST_F(SaveGameTest, APausedGameIsWrittenByteForByte) {
    ASSERT_TRUE(m_session->start(1, 7));
    putPiece(0, 3, 11);
    putPiece(5, 8, 1);
    putPiece(9, 2, 0);
    // Drops are children of the piece, so they are hung after putPiece, which would remove them
    // with the old sprite.
    addDrop(9, "gold");
    addDrop(9, "prop2");
    layer()->getScoreLabel()->setString(1234);
    board()->setLessTotalElimit(-11);
    board()->setMoreTotalElimit(22);
    board()->setPropTotalElimit(33);
    // Four different bytes, so that a wrong byte order cannot pass.
    board()->setTimeTotalElimit(0x01020304);
    layer()->writeHighScoreAndSaveGameInfo();

    const std::string bytes = readFile(m_dir + "/deadrockinfo.txt");
    // 29 + 64 * 204 = 13085 bytes. A wrong size ends the test here, before the reads at fixed
    // offsets below.
    ASSERT_EQ(bytes.size(), kHeader + 64 * kCell);
    EXPECT_EQ(bytes[0], '1');
    EXPECT_EQ(intAt(bytes, 1), 1234);
    EXPECT_EQ(intAt(bytes, 13), -11) << "negative numbers are two's complement";
    EXPECT_EQ(intAt(bytes, 17), 22);
    EXPECT_EQ(intAt(bytes, 21), 33);
    EXPECT_EQ(bytes.substr(25, 4), std::string("\x04\x03\x02\x01", 4)) << "little-endian";

    const std::size_t row = kHeader + 0 * kCell;
    EXPECT_EQ(intAt(bytes, row), 3);
    EXPECT_EQ(intAt(bytes, row + 4), 11) << "a row piece keeps its elimination kind";
    EXPECT_EQ(intAt(bytes, row + 8), 0);
    const std::size_t stone = kHeader + 5 * kCell;
    EXPECT_EQ(intAt(bytes, stone), 8);
    EXPECT_EQ(intAt(bytes, stone + 4), 1) << "a stone saves its hit points";
    // Cell 9 starts at 29 + 9 * 204 = 1865, so its drop count is at 1873 and its two names at 1877
    // and 1941, in the order they were hung.
    const std::size_t drops = kHeader + 9 * kCell;
    EXPECT_EQ(intAt(bytes, drops + 8), 2);
    EXPECT_STREQ(bytes.c_str() + drops + 12, "playui/jewel/goldsprite.png");
    EXPECT_STREQ(bytes.c_str() + drops + 12 + 64, "playui/propbtn/elimitecross.png");
    EXPECT_TRUE(SaveFileManager::getInstance()->isFileExist(1));
}

TEST_F(SaveGameTest, TheSaveAtGameOverLeavesNoGameAndTheSettingsHoldThePlayTime) {
    ASSERT_TRUE(m_session->start(2, 3));
    layer()->setPlayTime(42.5f);
    layer()->writeHighScoreAndSaveGameInfo();
    EXPECT_TRUE(SaveFileManager::getInstance()->isFileExist(2));

    layer()->gameOver();
    layer()->setPlayTime(50.25f);
    layer()->writeHighScoreAndSaveGameInfo();
    // The whole file is this one character; nothing of the longer save made above is left behind
    // it.
    EXPECT_EQ(readFile(m_dir + "/exploreinfo.txt"), "0");
    EXPECT_FALSE(SaveFileManager::getInstance()->isFileExist(2)) << "no continue is offered after game over";
    EXPECT_FALSE(SaveFileManager::getInstance()->readGameFileFromFile(2, 10, 9));
    // The store was flushed: a second reader of the same file sees the play time of the last save.
    engine::SettingsStore fresh(m_dir + "/settings.json");
    // 50.25 has an exact binary form, which lets the test compare floats for equality.
    EXPECT_EQ(fresh.getFloatForKey("fPlayTime2", 0.f), 50.25f);
    EXPECT_FALSE(fresh.hasKey("fPlayTime1")) << "only the mode being played";
}

TEST_F(SaveGameTest, NoFileMeansNoGame) {
    SaveFileManager* saves = SaveFileManager::getInstance();
    for (int mode = 1; mode <= 3; ++mode) {
        EXPECT_FALSE(saves->isFileExist(mode)) << mode;
        EXPECT_FALSE(saves->readGameFileFromFile(mode, 8, 8)) << mode;
    }
}
