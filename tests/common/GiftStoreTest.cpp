// Gifts against the real server, whose operator fills the gift table.
#include "netlib/TextField.h"
#include "support/RankingFixture.h"

#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

namespace front_testing {
namespace {

// Starts every test with one unspent gift, GIFT-1, in the server's table and a registered client.
// The gift is added by a separate run of the server program, before the client registers.
class GiftStore : public RankingFixture {
protected:
    void SetUp() override {
        RankingFixture::SetUp();
        ASSERT_EQ(rankd::testing::ServerProcess::runOnce(m_serverDir, {"--add-gift", "GIFT-1", "gold=100"}),
                  0);
        startRegistered();
    }

    int spend(const char* serial, char* content, int size) {
        _spend_gift gift{};
        netlib::setText(gift.szGiftSn, serial);
        return CNetOper::GetInstance()->SpendGift(gift, content, size);
    }

    // A failed open or query leaves the count at 0, so 0 can mean an empty table or none at all,
    // while 1 proves that the table is still there.
    int keptGifts() {
        int count = 0;
        sqlite3* db = nullptr;
        if (sqlite3_open(cachePath().c_str(), &db) == SQLITE_OK) {
            sqlite3_exec(
                db, "select count(*) from NetGift",
                [](void* out, int, char** values, char**) {
                    *static_cast<int*>(out) = std::atoi(values[0]);
                    // Any other value would make sqlite3_exec abort the query.
                    return 0;
                },
                &count, nullptr);
        }
        sqlite3_close(db);
        return count;
    }
};

TEST_F(GiftStore, AGiftIsHandedOutOnce) {
    char content[64] = "unchanged";
    EXPECT_EQ(spend("GIFT-1", content, sizeof content), 0);
    EXPECT_STREQ(content, "gold=100");
    // The buffer is reset so that a refused call which still wrote to it would show.
    std::strcpy(content, "unchanged");
    EXPECT_EQ(spend("GIFT-1", content, sizeof content), 8); // used, and nothing kept here
    EXPECT_STREQ(content, "unchanged");
    EXPECT_EQ(spend("NO-SUCH-GIFT", content, sizeof content), 6);
}

TEST_F(GiftStore, TheContentIsCutToTheBufferAndTerminated) {
    char content[5];
    // Filling with 'x' makes a missing terminator visible. Of "gold=100" the five bytes hold
    // "gold" and the closing zero.
    std::memset(content, 'x', sizeof content);
    EXPECT_EQ(spend("GIFT-1", content, sizeof content), 0);
    EXPECT_STREQ(content, "gold");
}

TEST_F(GiftStore, AKeptGiftIsHandedOutWhenTheServerSaysUsed) {
    char content[64] = "";
    ASSERT_EQ(spend("GIFT-1", content, sizeof content), 0);
    // A gift whose confirmation failed earlier, kept by the cache.
    cacheExec("CREATE TABLE `NetGift` (`GiftSn` TEXT,`GiftContext` TEXT,PRIMARY KEY(GiftSn));"
              "insert into NetGift values ('KEPT-1', 'gems=5')");
    // The server now reports GIFT-1 as used, so the kept gift is handed out in its place, although
    // its serial is another. Its row goes with it, and the next call gets the plain 8.
    EXPECT_EQ(spend("GIFT-1", content, sizeof content), 0);
    EXPECT_STREQ(content, "gems=5");
    EXPECT_EQ(keptGifts(), 0);
    EXPECT_EQ(spend("GIFT-1", content, sizeof content), 8);
}

TEST_F(GiftStore, AfterSpendGiftForgetsOnlyThatGift) {
    // The doubled quote is SQL's escape for one quote, so KEPT-2's content is stored as text that
    // looks like a statement.
    cacheExec("CREATE TABLE `NetGift` (`GiftSn` TEXT,`GiftContext` TEXT,PRIMARY KEY(GiftSn));"
              "insert into NetGift values ('KEPT-1', 'gems=5'), ('KEPT-2', 'x''); drop table NetGift; --')");
    _spend_gift gift{};
    netlib::setText(gift.szGiftSn, "KEPT-2");
    EXPECT_EQ(CNetOper::GetInstance()->AfterSpendGift(gift), 0);
    EXPECT_EQ(keptGifts(), 1);
    // This serial matches no row. Run as SQL it would drop the table, and keptGifts would fall to
    // 0.
    netlib::setText(gift.szGiftSn, "x'); drop table NetGift; --");
    EXPECT_EQ(CNetOper::GetInstance()->AfterSpendGift(gift), 0);
    EXPECT_EQ(keptGifts(), 1);
}

TEST_F(GiftStore, WithTheServerDownTheClientsCodeComesBack) {
    stopServer();
    char content[64] = "unchanged";
    EXPECT_EQ(spend("GIFT-1", content, sizeof content), ERR_CLIENT_FAILED);
    EXPECT_STREQ(content, "unchanged");
}

} // namespace
} // namespace front_testing
