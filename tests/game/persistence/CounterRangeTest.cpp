// Counters read back from a damaged or edited database: a negative or absurd count is brought within range
// and reported, and the corrected value is what the next write-back stores.
#include "PersistFixture.h"
#include "persistence/CounterLimits.h"
#include "persistence/FigureManager.h"
#include "persistence/GlobalCounters.h"
#include "persistence/Sqlite3DB.h"

#include <string>

namespace {

class CounterRangeTest : public PersistFixture {};

TEST_F(CounterRangeTest, ACountOutsideItsRangeIsClampedAndReported) {
    struct Case {
        const char* stored; // SQL value written into both nElimitCross and nGoldNumber
        int prop;
        int gold;
        bool reported;
        bool storedAgain; // the write-back replaces it (only a value that fits an int is found again)
    };
    const Case cases[] = {
        {"12", 12, 12, false, true},
        {"0", 0, 0, false, true},
        {"-5", 0, 0, true, true},
        {"-2147483648", 0, 0, true, true},
        {"123456789", kMaxPropNum, kMaxGoldNum, true, true},
        // Wider than an int: the low 32 bits alone (3) would pass for a real count.
        {"4294967299", kMaxPropNum, kMaxGoldNum, true, false},
        {"-4294967299", 0, 0, true, false},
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
        fm.saveCounters();
        if (c.storedAgain) {
            EXPECT_EQ(queryInteger(dbPath(), "select nElimitCross from prop_gold_table"), c.prop);
        }
    }
}

} // namespace
