// The gold and prop counts in the local database: the first start, write-back across restarts, writes
// that are skipped, and files that cannot be used.
#include "PersistFixture.h"
#include "engine/FileUtils.hpp"
#include "persistence/FigureManager.h"
#include "persistence/GlobalCounters.h"
#include "persistence/PropKinds.h"
#include "persistence/Sqlite3DB.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <unistd.h>

namespace {

class LocalDatabaseTest : public PersistFixture {
protected:
    // The application's start: open, make sure of the row, load the counters.
    bool startApp() {
        const bool opened = Sqlite3DB::initDB("glomzerDB");
        // As at the real start, a row that cannot be made does not stop it: the tests check what is stored.
        (void)fm().initPropGoldTable();
        fm().loadCounters();
        return opened;
    }
    static FigureManager& fm() { return *FigureManager::getInstance(); }
    static void setCounters(int gold, std::array<int, 4> props) {
        g_nGoldNum = gold;
        std::copy(props.begin(), props.end(), g_nPropNum);
    }
    static std::array<int, 4> props() { return {g_nPropNum[0], g_nPropNum[1], g_nPropNum[2], g_nPropNum[3]}; }
    std::size_t statementsContaining(const std::string& part) const {
        return static_cast<std::size_t>(
            std::count_if(m_statements.begin(), m_statements.end(),
                          [&](const std::string& s) { return s.find(part) == 0; }));
    }
};

TEST_F(LocalDatabaseTest, FirstStartGivesThreeOfEachPropAndNoGoldInTheStoredFormat) {
    setCounters(99, {9, 9, 9, 9});
    ASSERT_TRUE(startApp());
    EXPECT_EQ(g_nGoldNum, 0);
    EXPECT_EQ(props(), (std::array<int, 4>{3, 3, 3, 3}));
    EXPECT_EQ(queryText(dbPath(), "select sql from sqlite_master where name = 'prop_gold_table'"),
              "CREATE TABLE `prop_gold_table` (\t\t\t\t\t\t\t `nElimitOne`\tINTEGER,\t\t\t\t\t\t\t "
              "`nElimitRCol`\tINTEGER,\t\t\t\t\t\t\t `nElimitCross`\tINTEGER,\t\t\t\t\t\t\t `nElimitRerge`\t"
              "INTEGER,\t\t\t\t\t\t\t `nGoldNumber`\tINTEGER)");
    EXPECT_EQ(queryInteger(dbPath(), "select count(*) from prop_gold_table"), 1);
    EXPECT_EQ(queryText(dbPath(), "select typeof(nElimitOne) || typeof(nGoldNumber) from prop_gold_table"),
              "integerinteger");
}

TEST_F(LocalDatabaseTest, CountersWrittenBackAreWhatTheNextStartLoads) {
    ASSERT_TRUE(startApp());
    setCounters(1234, {0, 7, 1, 12});
    fm().saveCounters();
    setCounters(0, {0, 0, 0, 0});
    ASSERT_TRUE(startApp()) << "a later start keeps the stored row";
    EXPECT_EQ(g_nGoldNum, 1234);
    EXPECT_EQ(props(), (std::array<int, 4>{0, 7, 1, 12}));
    EXPECT_EQ(queryInteger(dbPath(), "select count(*) from prop_gold_table"), 1);
    // Each kind has its own column.
    for (int kind = 0; kind < kPropKindCount; ++kind) {
        EXPECT_EQ(queryInteger(dbPath(),
                               std::string("select ") + kPropKinds[kind].column + " from prop_gold_table"),
                  props()[kind]);
    }
}

TEST_F(LocalDatabaseTest, AnUnchangedCounterIssuesNoUpdateAndValuesAreBound) {
    ASSERT_TRUE(startApp());
    traceStatements();
    fm().saveCounters();
    EXPECT_EQ(statementsContaining("update"), 0u) << "nothing changed since the load";
    fm().setPropNumber(2, 8);
    fm().setGoldNumber(15);
    ASSERT_EQ(statementsContaining("update"), 2u);
    for (const std::string& sql : m_statements) {
        if (sql.find("update") == 0) {
            EXPECT_EQ(sql.find_first_of("0123456789"), std::string::npos)
                << "a value was written into: " << sql;
        }
    }
    EXPECT_EQ(fm().getPropNumber(2), 8);
    EXPECT_EQ(fm().getGoldNumber(), 15);
}

TEST_F(LocalDatabaseTest, DeletingTheFileStartsOverFromTheFirstRunRow) {
    ASSERT_TRUE(startApp());
    setCounters(500, {1, 1, 1, 1});
    fm().saveCounters();
    Sqlite3DB::closeDB();
    std::filesystem::remove(dbPath());
    ASSERT_TRUE(startApp());
    EXPECT_EQ(g_nGoldNum, 0);
    EXPECT_EQ(props(), (std::array<int, 4>{3, 3, 3, 3}));
}

TEST_F(LocalDatabaseTest, ATableLeftWithoutItsRowGetsTheFirstRunRow) {
    ASSERT_TRUE(Sqlite3DB::initDB("glomzerDB"));
    ASSERT_TRUE(
        Sqlite3DB::moidfyData("CREATE TABLE prop_gold_table (nElimitOne INTEGER, nElimitRCol INTEGER, "
                              "nElimitCross INTEGER, nElimitRerge INTEGER, nGoldNumber INTEGER)"));
    ASSERT_TRUE(startApp());
    EXPECT_EQ(props(), (std::array<int, 4>{3, 3, 3, 3}));
    fm().setGoldNumber(40);
    EXPECT_EQ(fm().getGoldNumber(), 40) << "writes need the row to be there";
}

TEST_F(LocalDatabaseTest, AFileThatIsNotADatabaseIsReportedAndNeverWritten) {
    const std::string garbage = "these are the player's counters, damaged by a bad disk\n";
    std::ofstream(dbPath(), std::ios::binary) << garbage << std::string(4096, '\x7f');
    const std::string before = fileBytes(dbPath());

    EXPECT_FALSE(startApp());
    EXPECT_TRUE(logged("is not a sound database")) << "the log says what is wrong";
    EXPECT_EQ(g_nGoldNum, 0);
    g_nGoldNum = 300;
    fm().saveCounters();
    fm().ensureTable("deadrock_table");
    EXPECT_EQ(fileBytes(dbPath()), before);
    EXPECT_FALSE(std::filesystem::exists(dbPath() + "-journal"));
}

TEST_F(LocalDatabaseTest, WithNoConnectionReadsGiveZeroAndWritesDoNothing) {
    // A writable path below a plain file can never be created, not even by the superuser.
    std::ofstream(m_dir + "/plain-file") << "x";
    engine::FileUtils::getInstance().setWritablePath(m_dir + "/plain-file/folder");
    EXPECT_FALSE(startApp());
    EXPECT_TRUE(logged("cannot open"));
    EXPECT_FALSE(Sqlite3DB::isTableExist("prop_gold_table"));
    EXPECT_EQ(fm().getGoldNumber(), 0);
    EXPECT_EQ(props(), (std::array<int, 4>{3, 3, 3, 3})) << "the game counts as on a first start";
    fm().setGoldNumber(10);
    EXPECT_FALSE(fm().isExceedMaxScore("deadrock_table", 100, 1, 1));
}

// A run whose database cannot be opened plays with what a first start gives, and what it earns is never
// written over the player's real row: not when the database comes back during the run, not at the end of
// it; the next start loads the real counts.
TEST_F(LocalDatabaseTest, ARunWithoutTheDatabaseStartsAsAFirstRunAndNeverWritesOverTheRealRow) {
    ASSERT_TRUE(startApp());
    setCounters(500, {7, 1, 0, 2});
    fm().saveCounters();
    Sqlite3DB::closeDB();

    std::ofstream(m_dir + "/plain-file") << "x";
    engine::FileUtils::getInstance().setWritablePath(m_dir + "/plain-file/folder");
    setCounters(99, {9, 9, 9, 9});
    m_log.clear();
    EXPECT_FALSE(startApp());
    EXPECT_EQ(g_nGoldNum, 0);
    EXPECT_EQ(props(), (std::array<int, 4>{3, 3, 3, 3}));
    EXPECT_FALSE(logged("cannot be read")) << "the failed open is told, not each counter";

    setCounters(40, {2, 3, 4, 5}); // played and bought in this run
    engine::FileUtils::getInstance().setWritablePath(m_dir);
    ASSERT_TRUE(Sqlite3DB::initDB("glomzerDB")) << "the database comes back";
    fm().saveCounters();
    EXPECT_EQ(queryInteger(dbPath(), "select nGoldNumber from prop_gold_table"), 500);
    EXPECT_EQ(queryInteger(dbPath(), "select nElimitOne from prop_gold_table"), 7);
    EXPECT_EQ(queryInteger(dbPath(), "select nElimitCross from prop_gold_table"), 0);

    setCounters(0, {0, 0, 0, 0});
    ASSERT_TRUE(startApp());
    EXPECT_EQ(g_nGoldNum, 500);
    EXPECT_EQ(props(), (std::array<int, 4>{7, 1, 0, 2}));
}

// Another program (a second copy, a backup) holding the database while the counters are loaded: what could
// not be read is not a zero to write back at the end of the run over the player's real gold and props.
TEST_F(LocalDatabaseTest, ACounterThatCouldNotBeReadIsNeverWrittenBack) {
    Sqlite3DB::setBusyTimeout(20);
    ASSERT_TRUE(startApp());
    setCounters(500, {7, 3, 3, 3});
    fm().saveCounters();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    fm().loadCounters();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(logged("database is locked"));
    EXPECT_EQ(g_nGoldNum, 0);

    g_nGoldNum += 15; // gold earned in this run, on top of a count that was never known
    fm().saveCounters();
    EXPECT_EQ(queryInteger(dbPath(), "select nGoldNumber from prop_gold_table"), 500);
    EXPECT_EQ(queryInteger(dbPath(), "select nElimitOne from prop_gold_table"), 7);

    // Once a load reads them again they are known, and written as usual.
    fm().loadCounters();
    g_nGoldNum = 600;
    fm().saveCounters();
    EXPECT_EQ(queryInteger(dbPath(), "select nGoldNumber from prop_gold_table"), 600);
    Sqlite3DB::setBusyTimeout(1000);
}

TEST_F(LocalDatabaseTest, AReadOnlyFileIsReadAndKeptAsItWas) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not bind the superuser";
    }
    ASSERT_TRUE(startApp());
    setCounters(70, {3, 3, 3, 3});
    fm().saveCounters();
    Sqlite3DB::closeDB();
    std::filesystem::permissions(dbPath(), std::filesystem::perms::owner_read);
    std::filesystem::permissions(m_dir,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);

    setCounters(0, {0, 0, 0, 0});
    ASSERT_TRUE(startApp());
    EXPECT_TRUE(logged("read-only"));
    EXPECT_EQ(g_nGoldNum, 70);
    g_nGoldNum = 90;
    fm().saveCounters();
    EXPECT_TRUE(logged("sqlite3_exec err")) << "the failed write is reported";
    EXPECT_EQ(fm().getGoldNumber(), 70);
}

TEST_F(LocalDatabaseTest, NamesAndValuesFromCallersCannotChangeTheStatement) {
    ASSERT_TRUE(startApp());
    EXPECT_EQ(Sqlite3DB::getIntergerInfo("nGoldNumber", "prop_gold_table; drop table prop_gold_table"), 0);
    fm().ensureTable("x` (a); drop table prop_gold_table; --");
    EXPECT_FALSE(Sqlite3DB::isTableExist("x' or '1' = '1"));
    ASSERT_TRUE(Sqlite3DB::moidfyData("create table notes (text)"));
    EXPECT_TRUE(Sqlite3DB::insertData("notes", "text", "'); drop table prop_gold_table; --"));
    EXPECT_TRUE(Sqlite3DB::isTableExist("prop_gold_table"));
    EXPECT_EQ(queryText(dbPath(), "select text from notes"), "'); drop table prop_gold_table; --");
    EXPECT_TRUE(logged("refused"));
}

TEST_F(LocalDatabaseTest, PricesFollowTheKind) {
    const std::pair<int, int> cases[] = {{0, 15}, {1, 40}, {2, 65}, {3, 50}, {4, 0}, {-1, 0}};
    for (const auto& [kind, price] : cases) {
        EXPECT_EQ(fm().getPropPrice(kind), price) << kind;
    }
}

} // namespace
