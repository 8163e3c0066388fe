// Damaged saved games are refused whole, and a save that fails keeps the previous one.
#include "SaveGameFixture.h"
#include "board/JewelMatrixOper.h"
#include "engine/SettingsStore.hpp"
#include "persistence/CounterLimits.h"
#include "persistence/SaveFileManager.h"
#include "play/MyLabel.h"
#include "play/PlayUI.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/resource.h>

namespace {

constexpr std::size_t kHeader = 29;
constexpr std::size_t kCell = 204;

void putInt(std::string& bytes, std::size_t offset, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] =
            static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xff);
}

} // namespace

class DamagedSaveTest : public SaveGameTest {
protected:
    void SetUp() override {
        SaveGameTest::SetUp();
        ASSERT_TRUE(m_session->start(1, 11));
        layer()->getScoreLabel()->setString(777);
        layer()->writeHighScoreAndSaveGameInfo();
        m_path = m_dir + "/deadrockinfo.txt";
        m_good = readFile(m_path);
        ASSERT_EQ(m_good.size(), kHeader + 64 * kCell);
        ASSERT_TRUE(SaveFileManager::getInstance()->readGameFileFromFile(1, 8, 8));
    }

    std::string m_path;
    std::string m_good;
};

TEST_F(DamagedSaveTest, ADamagedFileIsRefusedWholeAndLeftOnDisk) {
    const struct {
        const char* name;
        std::function<void(std::string&)> damage;
        bool offered; // isFileExist: the marker alone says whether a game is there
    } cases[] = {
        {"truncated by one byte", [](std::string& b) { b.pop_back(); }, true},
        {"cut after the header", [](std::string& b) { b.resize(kHeader); }, true},
        {"one byte too many", [](std::string& b) { b.push_back('x'); }, true},
        {"empty", [](std::string& b) { b.clear(); }, false},
        {"unknown marker", [](std::string& b) { b[0] = 'x'; }, false},
        {"cell kind 42", [](std::string& b) { putInt(b, kHeader + 3 * kCell, 42); }, true},
        {"negative cell kind", [](std::string& b) { putInt(b, kHeader + 63 * kCell, -1); }, true},
        {"stone with no hit points",
         [](std::string& b) {
             putInt(b, kHeader + 2 * kCell, 8);
             putInt(b, kHeader + 2 * kCell + 4, 0);
         },
         true},
        {"four drops", [](std::string& b) { putInt(b, kHeader + 4 * kCell + 8, 4); }, true},
        {"piece of elimination kind 21", [](std::string& b) { putInt(b, kHeader + 5 * kCell + 4, 21); },
         true},
        {"piece of elimination kind -1", [](std::string& b) { putInt(b, kHeader + 5 * kCell + 4, -1); },
         true},
        // Numbers the game never reaches: it saturates the score at 999,999,999 and gold at 99,999,999.
        {"score near the int limit", [](std::string& b) { putInt(b, 1, INT_MAX - 5); }, true},
        {"score one past the top", [](std::string& b) { putInt(b, 1, kMaxScore + 1); }, true},
        {"negative score", [](std::string& b) { putInt(b, 1, -1); }, true},
        {"best score at the int limit", [](std::string& b) { putInt(b, 5, INT_MAX); }, true},
        {"gold one past the top", [](std::string& b) { putInt(b, 9, kMaxGoldNum + 1); }, true},
        {"negative gold", [](std::string& b) { putInt(b, 9, INT_MIN); }, true},
        {"small gold counter at the int limit", [](std::string& b) { putInt(b, 13, INT_MAX); }, true},
        {"large gold counter at the int limit", [](std::string& b) { putInt(b, 17, INT_MAX); }, true},
        {"prop counter at the int limit", [](std::string& b) { putInt(b, 21, INT_MAX); }, true},
        {"negative time counter", [](std::string& b) { putInt(b, 25, -3); }, true},
        {"drop name without its end",
         [](std::string& b) {
             putInt(b, kHeader + 4 * kCell + 8, 1);
             std::memset(b.data() + kHeader + 4 * kCell + 12, 'a', 64);
         },
         true},
    };
    SaveFileManager* saves = SaveFileManager::getInstance();
    for (const auto& c : cases) {
        std::string bytes = m_good;
        c.damage(bytes);
        writeFile(m_path, bytes);
        EXPECT_FALSE(saves->readGameFileFromFile(1, 8, 8)) << c.name;
        EXPECT_EQ(saves->getStScoreGold().score, 777) << c.name << ": the last good records stay";
        ASSERT_NE(saves->getStJewelInfo(), nullptr) << c.name;
        EXPECT_EQ(readFile(m_path), bytes) << c.name << ": the file is neither deleted nor changed";
        EXPECT_EQ(saves->isFileExist(1), c.offered) << c.name;
    }
}

// The highest numbers the game can reach are accepted, and from there the score and the board's counters
// saturate instead of overflowing (which the sanitizer build would abort on).
TEST_F(DamagedSaveTest, AGameAtTheTopOfEveryRangeContinuesAndSaturates) {
    std::string bytes = m_good;
    putInt(bytes, 1, kMaxScore - 10);
    putInt(bytes, 5, kMaxScore);
    putInt(bytes, 9, kMaxGoldNum);
    // The time counter is never reset outside Against Time: it can stand at the top in Dead Rock.
    putInt(bytes, 25, kMaxElimitCount);
    writeFile(m_path, bytes);
    ASSERT_TRUE(continueGame(1));
    EXPECT_EQ(layer()->getScoreLabel()->getString(), kMaxScore - 10);

    layer()->setScore(3, 5, 1000, 1, {});
    EXPECT_EQ(layer()->getScoreLabel()->getString(), kMaxScore);
    layer()->setScore(3, 5, 1000, 1, {});
    EXPECT_EQ(layer()->getScoreLabel()->getString(), kMaxScore);

    // A legal swap clears pieces, which adds to every counter; the time counter stays at its top.
    const int lessBefore = board()->getLessTotalElimit();
    int from = 0, to = 0;
    ASSERT_TRUE(m_session->findLegalSwap(from, to));
    m_session->swap(from, to);
    ASSERT_TRUE(m_session->runUntilStill());
    EXPECT_NE(board()->getLessTotalElimit(), lessBefore) << "the swap cleared pieces";
    EXPECT_EQ(board()->getTimeTotalElimit(), kMaxElimitCount);
    layer()->writeHighScoreAndSaveGameInfo();
    EXPECT_TRUE(SaveFileManager::getInstance()->readGameFileFromFile(1, 8, 8))
        << "what the game saves at the top of its ranges it reads back";
}

// The play time of a saved game lives in the settings; one the game cannot have counted is not taken over
// (it would overflow the duration reported at game over), and the game itself goes on.
TEST_F(DamagedSaveTest, AnAbsurdStoredPlayTimeCountsFromZero) {
    for (const double stored : {1e300, 1e20, -5.0}) {
        SCOPED_TRACE(stored);
        engine::SettingsStore::getInstance().setDoubleForKey("fPlayTime1", stored);
        ASSERT_TRUE(continueGame(1));
        EXPECT_EQ(layer()->getScoreLabel()->getString(), 777) << "the game is continued";
        EXPECT_GE(layer()->getPlayTime(), 0.f);
        EXPECT_LT(layer()->getPlayTime(), 60.f);
    }
}

TEST_F(DamagedSaveTest, AFileOfAnotherBoardSizeIsRefused) {
    EXPECT_FALSE(SaveFileManager::getInstance()->readGameFileFromFile(1, 10, 9));
    EXPECT_TRUE(SaveFileManager::getInstance()->readGameFileFromFile(1, 8, 8));
}

TEST_F(DamagedSaveTest, ContinuingADamagedGameStartsANewOneAndKeepsTheFile) {
    std::string bytes = m_good;
    bytes.resize(bytes.size() / 2);
    writeFile(m_path, bytes);
    ASSERT_TRUE(continueGame(1));
    EXPECT_EQ(layer()->getScoreLabel()->getString(), 0);
    for (int tag = 0; tag < 64; ++tag) {
        const _jewel_sprite_info& c = board()->getJewelMatrix()[tag];
        EXPECT_TRUE(c.sprite != nullptr && c.kind >= 1 && c.kind <= 6) << "cell " << tag;
    }
    EXPECT_EQ(readFile(m_path), bytes);
}

// A file-size limit makes the write fail part-way, as a full disk or a crash in the middle would leave it.
TEST_F(DamagedSaveTest, ASaveThatFailsMidWayLeavesThePreviousSave) {
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    _score_gold_info score{999, 0, 0};
    _step_total_elimite counters;
    const bool written =
        SaveFileManager::getInstance()->writeGameInfoToFile(&score, &counters, board(), true);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(m_path), m_good);
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
    ASSERT_TRUE(SaveFileManager::getInstance()->readGameFileFromFile(1, 8, 8));
    EXPECT_EQ(SaveFileManager::getInstance()->getStScoreGold().score, 777);
}
