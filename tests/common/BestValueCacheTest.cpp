// The best-value cache: only values that beat what the server last accepted are sent, and the cache
// learns a value only when the server accepted it.
#include "netlib/TextField.h"
#include "support/RankingFixture.h"

#include <fstream>

namespace front_testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using BestValueCache = RankingFixture;

TEST_F(BestValueCache, OnlyImprovementsAreRemembered) {
    startRegistered();
    struct Step {
        int value;
        int cached; // the cache's value afterwards, which is also the server's
    };
    struct Table {
        const char* tab;
        char order;
        std::vector<Step> steps;
    };
    // Order '1' ranks larger values higher and '0' smaller ones. So 1100 after 1200 leaves 1200
    // while 1300 replaces it, and for time 60 leaves 50 while 40 replaces it.
    const Table tables[] = {
        {"score", '1', {{1200, 1200}, {1100, 1200}, {1200, 1200}, {1300, 1300}}},
        {"time", '0', {{50, 50}, {60, 50}, {50, 50}, {40, 40}}},
    };
    for (const Table& table : tables) {
        for (const Step& step : table.steps) {
            submit(1, step.value, table.order, table.tab);
            // The key joins the value's first two numbers and its tab name with underscores.
            const std::string key = std::string("1_1_") + table.tab;
            // Without this flag an empty cache would pass, since the loop below would check
            // nothing.
            bool found = false;
            for (const auto& row : cacheRows()) {
                if (row[0] == key) {
                    found = true;
                    EXPECT_EQ(row[1], std::string(1, table.order)) << key;
                    EXPECT_EQ(row[2], std::to_string(step.cached)) << key << " after " << step.value;
                }
            }
            EXPECT_TRUE(found) << key;
            EXPECT_EQ(serverValue(1, table.tab), step.cached) << key << " after " << step.value;
        }
    }
}

TEST_F(BestValueCache, AValueTheCacheAlreadyBeatsIsNotSent) {
    startRegistered();
    // The server now holds 1200 and the cache 1500. The server would take 1300 as an improvement,
    // so only the cache can be what holds it back.
    submit(1, 1200);
    // As if a better value had been accepted earlier: the cache now says 1500.
    cacheExec("update NetBestValue set BestValue=1500 where HurdleKey='1_1_score'");
    submit(1, 1300);
    EXPECT_EQ(serverValue(1), 1200); // 1300 never reached the server
    submit(1, 1600);
    EXPECT_EQ(serverValue(1), 1600);
    EXPECT_EQ(cacheRows(), (Rows{{"1_1_score", "1", "1600"}}));
}

TEST_F(BestValueCache, ATabTheServerRefusesIsNotRemembered) {
    startRegistered();
    _best_value values[2] = {};
    values[0] = {1, 1, 900, {}, 'x'}; // no valid order: the server refuses this tab alone
    netlib::setText(values[0].szTabName, "score");
    values[1] = {2, 1, 700, {}, '1'};
    netlib::setText(values[1].szTabName, "score");
    // The return value 0 says only that the batch was taken on. What became of each tab is known
    // after waitIdle, in the cache, the log and the server.
    EXPECT_EQ(CGameBaseInfo::SendCmdForSetBestValue(values, 2), 0);
    waitIdle();
    EXPECT_EQ(cacheRows(), (Rows{{"2_1_score", "1", "700"}}));
    EXPECT_TRUE(logged("best value for 14_1_1_score refused with result 2"));
    EXPECT_EQ(serverValue(2), 700);
}

TEST_F(BestValueCache, NamesWithQuotesAreKeptAsData) {
    startRegistered();
    submit(1, 300, '1', "it's");
    // Pasted into a statement unescaped, this name would close the string and turn the rest into a
    // condition.
    submit(1, 200, '1', "x' OR '1'='1");
    EXPECT_EQ(cacheRows(), (Rows{{"1_1_it's", "1", "300"}, {"1_1_x' OR '1'='1", "1", "200"}}));
    EXPECT_EQ(serverValue(1, "it's"), 300);
    // A name that broke a statement would leave an sqlite3 error in the log, even if the rows
    // happened to look right.
    for (const std::string& line : logLines()) {
        EXPECT_EQ(line.find("sqlite3"), std::string::npos) << line;
    }
}

TEST_F(BestValueCache, AnUnreadableCacheStillLetsTheValueThrough) {
    startRegistered();
    // SQLite refuses a file whose header is not its own, so statements on the cache fail from here
    // on.
    std::ofstream(cachePath()) << "this is not a database, just some text that is long enough to look like a "
                                  "header and then some more text so that the file is not empty at all";
    submit(1, 800);
    // Both reading the cache and writing to it fail, and still the value must reach the server: a
    // lost cache may cost an extra send but never a result.
    EXPECT_TRUE(logged("sqlite3_get_table err, NetOper, 233"));
    EXPECT_TRUE(logged("sqlite3_exec err NetOper, 243"));
    EXPECT_TRUE(logged("sqlite3_get_table err, NetOper, 318"));
    EXPECT_EQ(serverValue(1), 800);
}

TEST_F(BestValueCache, AnExistingFileWithoutTheTableGetsIt) {
    startRegistered();
    // This leaves a valid database that lacks the cache's table, so the table must be created
    // whenever it is missing and not only along with a new file.
    cacheExec("create table Other (x)");
    submit(1, 400);
    EXPECT_EQ(cacheRows(), (Rows{{"1_1_score", "1", "400"}}));
}

TEST_F(BestValueCache, BatchesOutsideOneToEightAreRefused) {
    startRegistered();
    _best_value values[9] = {};
    for (_best_value& v : values) {
        // All nine values share one key, so the accepted batch of eight ends as a single row.
        v = {1, 1, 100, {}, '1'};
        netlib::setText(v.szTabName, "score");
    }
    EXPECT_EQ(CGameBaseInfo::SendCmdForSetBestValue(values, 0), ERR_INVALID_REQUEST);
    EXPECT_EQ(CGameBaseInfo::SendCmdForSetBestValue(values, 9), ERR_INVALID_REQUEST);
    EXPECT_EQ(CGameBaseInfo::SendCmdForSetBestValue(nullptr, 1), ERR_INVALID_REQUEST);
    waitIdle();
    // This has to come before the accepted batch, which creates the file. Its absence shows that
    // the refused calls were turned away before the cache was touched.
    EXPECT_FALSE(std::ifstream(cachePath()).good()); // nothing was performed
    EXPECT_EQ(CGameBaseInfo::SendCmdForSetBestValue(values, 8), 0);
    waitIdle();
    EXPECT_EQ(cacheRows(), (Rows{{"1_1_score", "1", "100"}}));
}

} // namespace
} // namespace front_testing
