// Points of a group, the running score, the best score and the record sound.
#include "PlayFixture.h"
#include "board/JewelMatrixOper.h"
#include "engine/Label.hpp"
#include "persistence/GlobalCounters.h"
#include "play/MyLabel.h"
#include "play/PlayServices.h"
#include "play/PlayUI.h"

#include <map>

namespace {

// Best scores kept in memory, one per table.
class MemoryBestScores : public BestScoreStore {
public:
    // An entry already in the map keeps its value, so a best that startWithStoredBest puts in
    // first survives a later ensureTable. A table seen for the first time starts at 0.
    void ensureTable(const std::string& table) override { best.try_emplace(table, 0); }
    int getMaxScore(const std::string& table) override { return best[table]; }
    // Only a strictly higher score is stored and counted: with 200 in the table, another 200
    // returns false and leaves stores alone. The last two arguments play no part here.
    bool isExceedMaxScore(const std::string& table, int maxScore, int, int) override {
        if (maxScore <= best[table]) {
            return false;
        }
        best[table] = maxScore;
        ++stores;
        return true;
    }
    std::map<std::string, int> best;
    int stores = 0;
};

class PlayScoreTest : public PlayTest {
protected:
    // The global services hold a bare pointer to m_scores, a member of this fixture, so it is
    // cleared before the fixture is destroyed. Otherwise later tests would reach a dead object.
    void TearDown() override {
        playServices().bestScores = nullptr;
        PlayTest::TearDown();
    }
    // The best goes into the store before start, since the tests expect g_nMaxScore to hold it
    // right afterwards. Taking the events at the end drops those of the start, so recordSounds
    // counts only what the test causes.
    void startWithStoredBest(int best) {
        m_scores.best["deadrock_table"] = best;
        playServices().bestScores = &m_scores;
        ASSERT_TRUE(m_session->start(1, 3));
        m_session->events().take();
    }
    int score() { return layer()->getScoreLabel()->getString(); }
    // Taking the events also empties them, so each call counts the record sounds since the
    // previous one.
    int recordSounds() {
        int n = 0;
        for (const std::string& line : m_session->events().take()) {
            n += line == "sound sound/breakrecord.mp3";
        }
        return n;
    }

    MemoryBestScores m_scores;
};

TEST_F(PlayScoreTest, PointsGrowWithCountDepthAndBonus) {
    startWithStoredBest(0);
    struct Case {
        int groupElimit, count, bonus, points;
    };
    // The rows fit count * (20 + 5 * groupElimit) + bonus: 3 * 20 = 60, 3 * 25 = 75, 4 * 20 + 50 =
    // 130 and 5 * 30 + 100 = 250.
    const Case cases[] = {
        {0, 3, 0, 60},    // a plain three on the swap
        {1, 3, 0, 75},    // the same one cascade later
        {0, 4, 50, 130},  // a four making a row piece
        {2, 5, 100, 250}, // a five two steps into a cascade
        {0, 0, 0, 0},     // a prop on a surviving stone removes nothing
    };
    // All cases score in one session, so the label is compared with the running sum: 60, 135, 265,
    // 515 and again 515.
    int total = 0;
    for (const Case& c : cases) {
        layer()->setScore(c.groupElimit, c.count, c.bonus, 1, {100.f, 100.f});
        total += c.points;
        EXPECT_EQ(score(), total) << c.groupElimit << " " << c.count << " " << c.bonus;
    }
}

// With a stored best of 0 every point is a new best, yet no sound may play.
TEST_F(PlayScoreTest, FirstGameOfAModeFollowsTheBestSilently) {
    startWithStoredBest(0);
    EXPECT_EQ(g_nMaxScore, 0);
    layer()->setScore(0, 3, 0, 2, {});
    EXPECT_EQ(g_nMaxScore, 60);
    EXPECT_EQ(recordSounds(), 0);
}

// g_nMaxScore moves as soon as the score passes it, while the label keeps the 100 that was there
// at the start. The sound belongs to the first crossing alone, so going on from 160 to 235 stays
// silent.
TEST_F(PlayScoreTest, BeatingTheBestSoundsOnceAndKeepsTheOldBestShown) {
    startWithStoredBest(100);
    EXPECT_EQ(g_nMaxScore, 100);
    layer()->setScore(0, 3, 0, 2, {}); // 60
    EXPECT_EQ(g_nMaxScore, 100);
    layer()->setScore(0, 2, 0, 2, {}); // 100: equal is not above
    EXPECT_EQ(g_nMaxScore, 100);
    EXPECT_EQ(recordSounds(), 0);
    layer()->setScore(0, 3, 0, 2, {}); // 160
    EXPECT_EQ(g_nMaxScore, 160);
    EXPECT_EQ(recordSounds(), 1);
    layer()->setScore(1, 3, 0, 2, {}); // 235
    EXPECT_EQ(g_nMaxScore, 235);
    EXPECT_EQ(recordSounds(), 0);
    EXPECT_EQ(labelTextToInt(layer()->getMaxScoreLabel()->getString()), 100);
}

TEST_F(PlayScoreTest, NewBestIsStoredOnlyOnce) {
    startWithStoredBest(100);
    // Ten pieces at 20 points make 200, above the stored 100. The first write stores it; the
    // second finds nothing higher to store.
    layer()->setScore(0, 10, 0, 1, {});
    EXPECT_TRUE(layer()->writeHigherScoreToDB());
    EXPECT_FALSE(layer()->writeHigherScoreToDB());
    EXPECT_EQ(m_scores.best["deadrock_table"], 200);
    EXPECT_EQ(m_scores.stores, 1);
}

TEST_F(PlayScoreTest, DigitPictureFollowsTheClampedKind) {
    startWithStoredBest(0);
    const std::pair<int, std::string> cases[] = {
        {1, "playui/score/1.png"},
        {6, "playui/score/6.png"},
        {8, "playui/score/6.png"},
        {9, "playui/score/6.png"},
        {0, ""},
        {-1, ""},
    };
    for (const auto& [kind, expected] : cases) {
        EXPECT_EQ(layer()->getFileSrcByJewelType(kind, "playui/score/%d.png"), expected) << kind;
    }
}

TEST_F(PlayScoreTest, FloatingPointsRiseFadeAndGo) {
    startWithStoredBest(0);
    const std::size_t before = layer()->getChildrenCount();
    layer()->setScore(0, 3, 0, 4, {200.f, 300.f});
    ASSERT_EQ(layer()->getChildrenCount(), before + 1);
    engine::Label* points = nullptr;
    // The floating label is recognised by its position, the point that was passed to setScore.
    for (engine::Node* child : layer()->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        if (label != nullptr && label->getPosition() == engine::Point(200.f, 300.f)) {
            points = label;
        }
    }
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->getString(), "60");
    EXPECT_FLOAT_EQ(points->getScale(), 0.8f);
    // The label rises 20 units in the first 30 steps and is removed by the 60th, so the pointer
    // must not be used after the second step call.
    step(30);
    EXPECT_FLOAT_EQ(points->getPositionY(), 320.f);
    step(30);
    EXPECT_EQ(layer()->getChildrenCount(), before);
    // A kind without a digit picture scores without a floating number.
    layer()->setScore(0, 3, 0, 0, {200.f, 300.f});
    EXPECT_EQ(layer()->getChildrenCount(), before);
    EXPECT_EQ(score(), 120);
}

// Parsing stops at the first character that does not fit, text without leading digits gives 0, and
// a number too large for an int is held at 2147483647.
TEST(MyLabelText, ReadsTheLeadingInteger) {
    const std::pair<const char*, int> cases[] = {
        {"127", 127},
        {"+127", 127},
        {"-12", -12},
        {"  42", 42},
        {"0042", 42},
        {"12abc", 12},
        {"---", 0},
        {"", 0},
        {"abc", 0},
        {"+", 0},
        {"99999999999", 2147483647},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(labelTextToInt(text), value) << '"' << text << '"';
    }
}

} // namespace
