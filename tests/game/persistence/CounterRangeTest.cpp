// Counters read back from a damaged or edited database: a negative or absurd count is brought within range,
// reported, and stored corrected at once, so that the next start neither reports it again nor keeps it.
#include "PersistFixture.h"
#include "persistence/CounterLimits.h"
#include "persistence/FigureManager.h"
#include "persistence/GlobalCounters.h"
#include "persistence/Sqlite3DB.h"

#include <string>

namespace {

class CounterRangeTest : public PersistFixture {};

TEST_F(CounterRangeTest, ACountOutsideItsRangeIsClampedReportedAndStoredCorrectedOnce) {
    struct Case {
        const char* stored; // SQL value written into both nElimitCross and nGoldNumber
        int prop;
        int gold;
        bool reported;
        bool storedAgain; // the write-back replaces it (a text reads as 0 and is left as it is)
    };
    const Case cases[] = {
        {"12", 12, 12, false, true},
        {"0", 0, 0, false, true},
        {"-5", 0, 0, true, true},
        {"-2147483648", 0, 0, true, true},
        {"123456789", kMaxPropNum, kMaxGoldNum, true, true},
        // Wider than an int: the low 32 bits alone (3) would pass for a real count, and an update that
        // looks for the value saturated to 32 bits would never find the row.
        {"4294967299", kMaxPropNum, kMaxGoldNum, true, true},
        {"-4294967299", 0, 0, true, true},
        {"'lots'", 0, 0, false, false},
    };
    FigureManager& fm = *FigureManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(restart());
        ASSERT_TRUE(fm.initPropGoldTable());
        ASSERT_TRUE(Sqlite3DB::moidfyData((std::string("update prop_gold_table set nElimitCross = ") +
                                           c.stored + ", nGoldNumber = " + c.stored)
                                              .c_str()));
        m_log.clear();
        fm.loadCounters();
        EXPECT_EQ(g_nPropNum[2], c.prop);
        EXPECT_EQ(g_nGoldNum, c.gold);
        EXPECT_EQ(g_nPropNum[0], 3) << "the other counts are untouched";
        EXPECT_EQ(logged("the stored nElimitCross"), c.reported);
        EXPECT_EQ(logged("the stored nGoldNumber"), c.reported);
        if (c.reported) {
            EXPECT_EQ(queryInteger(dbPath(), "select nElimitCross from prop_gold_table"), c.prop)
                << "stored corrected when read";
            EXPECT_EQ(queryInteger(dbPath(), "select nGoldNumber from prop_gold_table"), c.gold);
            EXPECT_EQ(queryInteger(dbPath(), "select count(*) from prop_gold_table"), 1);
        }

        // The next start finds the corrected row: nothing to report, the same counts.
        ASSERT_TRUE(restart());
        m_log.clear();
        fm.loadCounters();
        EXPECT_FALSE(logged("the stored")) << "reported once, not at every start";
        EXPECT_EQ(g_nPropNum[2], c.prop);
        EXPECT_EQ(g_nGoldNum, c.gold);

        g_nPropNum[2] = 1;
        fm.saveCounters();
        if (c.storedAgain) {
            EXPECT_EQ(queryInteger(dbPath(), "select nElimitCross from prop_gold_table"), 1);
        }
    }
}

} // namespace
