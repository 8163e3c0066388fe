// The best score of each mode: its table, a new best stored and reported once, and what happens when
// it cannot be stored.
#include "PersistFixture.h"
#include "common/NetOperRecords.h"
#include "persistence/FigureManager.h"
#include "persistence/Sqlite3DB.h"

#include <filesystem>

namespace {

struct Report {
    int caterogyID;
    int hurdleID;
    int value;
    std::string name;
    char prop;
};

class BestScoreTest : public PersistFixture {
protected:
    void SetUp() override {
        PersistFixture::SetUp();
        fm().setBestValueSender([this](_best_value& v) {
            m_reports.push_back({v.caterogyID, v.hurdleID, v.nValue, v.szTabName, v.cProp});
        });
    }
    void TearDown() override {
        fm().setBestValueSender({});
        PersistFixture::TearDown();
    }
    static FigureManager& fm() { return *FigureManager::getInstance(); }

    std::vector<Report> m_reports;
};

const char* const kTables[] = {"deadrock_table", "explore_table", "againsttime_table"};

TEST_F(BestScoreTest, ANewTableHoldsOneRowWithABestOfZero) {
    ASSERT_TRUE(Sqlite3DB::initDB("glomzerDB"));
    for (const char* table : kTables) {
        fm().ensureTable(table);
        fm().ensureTable(table); // entering the mode again adds nothing
        EXPECT_EQ(fm().getMaxScore(table), 0) << table;
        EXPECT_EQ(queryInteger(dbPath(), std::string("select count(*) from ") + table), 1) << table;
        EXPECT_EQ(
            queryText(dbPath(), std::string("select sql from sqlite_master where name = '") + table + "'"),
            std::string("CREATE TABLE `") + table + "` (`maxScore` INTEGER )");
    }
}

TEST_F(BestScoreTest, ABestIsStoredAndReportedOnlyWhenItBeatsTheStoredOne) {
    ASSERT_TRUE(Sqlite3DB::initDB("glomzerDB"));
    fm().ensureTable("explore_table");
    struct Case {
        int score;
        bool stored;
        int bestAfter;
    };
    const Case cases[] = {
        {0, false, 0}, {480, true, 480}, {480, false, 480}, {300, false, 480}, {481, true, 481}};
    for (const Case& c : cases) {
        EXPECT_EQ(fm().isExceedMaxScore("explore_table", c.score, 2, 1), c.stored) << c.score;
        EXPECT_EQ(fm().getMaxScore("explore_table"), c.bestAfter) << c.score;
    }
    ASSERT_EQ(m_reports.size(), 2u) << "pausing twice with the same best reports it once";
    EXPECT_EQ(m_reports[1].caterogyID, 2);
    EXPECT_EQ(m_reports[1].hurdleID, 1);
    EXPECT_EQ(m_reports[1].value, 481);
    EXPECT_EQ(m_reports[1].name, "score");
    EXPECT_EQ(m_reports[1].prop, '1');

    ASSERT_TRUE(restart());
    EXPECT_EQ(fm().getMaxScore("explore_table"), 481);
    EXPECT_EQ(fm().getMaxScore("deadrock_table"), 0) << "the other modes keep their own tables";
}

TEST_F(BestScoreTest, ABestThatCannotBeStoredIsNeitherClaimedNorReported) {
    ASSERT_TRUE(Sqlite3DB::initDB("glomzerDB"));
    // No table: the stored best cannot be read, so nothing may be written in its place.
    EXPECT_FALSE(fm().isExceedMaxScore("againsttime_table", 900, 3, 1));
    // A table without its row: the update finds nothing to change.
    ASSERT_TRUE(Sqlite3DB::moidfyData("CREATE TABLE deadrock_table (maxScore INTEGER)"));
    EXPECT_FALSE(fm().isExceedMaxScore("deadrock_table", 900, 1, 1));
    EXPECT_TRUE(m_reports.empty());

    fm().ensureTable("deadrock_table"); // the mode's next entry gives the table its row back
    EXPECT_TRUE(fm().isExceedMaxScore("deadrock_table", 900, 1, 1));
    EXPECT_EQ(m_reports.size(), 1u);
}

TEST_F(BestScoreTest, TheManagerIsThePlaySceneStore) {
    EXPECT_EQ(playServices().bestScores, FigureManager::getInstance());
}

} // namespace
