// The real server process, spoken to through the network library's client: a player's whole life,
// ownership, names, ties, operator tables and a restart on the same database.
#include "support/RankClient.h"
#include "support/RawConnection.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace rankd::testing {
namespace {

using srv::testing::RawConnection;
using srv::testing::TempDir;

using Rows = std::vector<SPointSearchNtoMResult>;

std::vector<std::pair<int32_t, int32_t>> rankValues(const Rows& rows) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& row : rows)
        out.emplace_back(row.nRank, row.nValue);
    return out;
}

class RankdProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<ServerProcess>(dir.path().string());
        ASSERT_TRUE(server->start()) << server->log();
        client = std::make_unique<RankClient>(server->port());
    }

    void restart(int signal = SIGTERM) {
        ASSERT_EQ(server->stop(signal), 0) << server->log();
        ASSERT_TRUE(server->start()) << server->log();
        client = std::make_unique<RankClient>(server->port());
    }

    Player named(const std::string& device, const std::string& name) {
        Player player = client->create(device);
        EXPECT_GT(player.userId, 0);
        EXPECT_EQ(client->rename(player, name), 0);
        return player;
    }

    TempDir dir;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<RankClient> client;
};

TEST_F(RankdProcessTest, WholeLifeOfAPlayer) {
    // Five others at 500, 400, 300, 200, 100.
    std::vector<Player> others;
    for (int i = 0; i < 5; ++i) {
        others.push_back(named("other-device-" + std::to_string(i), "other" + std::to_string(i)));
        ASSERT_EQ(client->submit(others.back(), 500 - 100 * i), std::vector<int>{0});
    }
    Player me = named("my-phone-0123456789", "Me");
    Rows rows;
    // Not ranked yet: the bottom rows, then my own row without a rank.
    ASSERT_EQ(client->nearby(me, 3, rows), 0);
    EXPECT_EQ(rankValues(rows), (std::vector<std::pair<int32_t, int32_t>>{{4, 200}, {5, 100}, {-1, 0}}));
    EXPECT_EQ(rows.back().cSelf, '1');
    EXPECT_STREQ(rows.back().szUserName, "Me");

    ASSERT_EQ(client->submit(me, 250), std::vector<int>{0});
    ASSERT_EQ(client->submit(me, 350), std::vector<int>{0}); // improve
    ASSERT_EQ(client->submit(me, 120), std::vector<int>{0}); // fail to worsen
    std::vector<SPointSearchRankResult> ranks;
    ASSERT_EQ(client->userRank(me, {"14_1_1_score", "14_2_1_score"}, ranks), 0);
    ASSERT_EQ(ranks.size(), 2u);
    EXPECT_EQ(ranks[0].value0, 3);   // rank
    EXPECT_EQ(ranks[0].value1, 350); // value
    EXPECT_EQ(ranks[0].value2, 6);   // ranked players
    EXPECT_EQ(ranks[1].value0, -1);
    EXPECT_EQ(ranks[1].value1, 0);

    rows.clear();
    ASSERT_EQ(client->top(me, 1, 7, rows), 0);
    EXPECT_EQ(rankValues(rows), (std::vector<std::pair<int32_t, int32_t>>{
                                    {1, 500}, {2, 400}, {3, 350}, {4, 300}, {5, 200}, {6, 100}}));
    for (const auto& row : rows)
        EXPECT_EQ(row.cSelf, row.nRank == 3 ? '1' : '0');
    EXPECT_STREQ(rows[0].szUserName, "other0");

    // Nearby at the top, in the middle and at the bottom of the table.
    struct Case {
        const Player* player;
        std::vector<std::pair<int32_t, int32_t>> expected;
    };
    const Case cases[] = {
        {&others[0], {{1, 500}, {2, 400}, {3, 350}}},
        {&me, {{2, 400}, {3, 350}, {4, 300}}},
        {&others[4], {{4, 300}, {5, 200}, {6, 100}}},
    };
    for (const Case& c : cases) {
        rows.clear();
        ASSERT_EQ(client->nearby(*c.player, 3, rows), 0);
        EXPECT_EQ(rankValues(rows), c.expected);
    }

    // The share of players a score beats: (c1 + 1) / (c0 + c1 + c2).
    SRankResult share;
    ASSERT_EQ(client->rankOnce(me, 300, share), 0);
    EXPECT_EQ(share.c0, 3); // 500, 400 and 350
    EXPECT_EQ(share.c1, 2); // 200 and 100
    EXPECT_EQ(share.c2, 1); // the other 300
    // A table nobody is ranked in has no share to tell.
    EXPECT_EQ(client->rankOnce(me, 300, share, "14_2_1_score"), 6);
}

TEST_F(RankdProcessTest, NobodyActsForAnotherPlayerAndBadNamesAreRefused) {
    Player owner = named("owner-device-abcdef", "Owner");
    ASSERT_EQ(client->submit(owner, 10), std::vector<int>{0});
    Player thief = client->create("thief-device-123456");
    Player posing{thief.deviceId, owner.userId};

    EXPECT_EQ(client->rename(posing, "Stolen"), 1);
    EXPECT_EQ(client->submit(posing, 999), std::vector<int>{1});
    EXPECT_EQ(client->rename(Player{owner.deviceId, owner.userId + 100}, "Ghost"), 1);
    SUserInfo otherGame;
    RankClient::fillHead(otherGame, owner, 15);
    netlib::setText(otherGame.szUserName, "x");
    EXPECT_EQ(client->manager().ModifyUserName(otherGame), 3);

    for (const char* bad : {"", "bell\a", "\xff\xfe", "half\xe4\xb8"})
        EXPECT_EQ(client->rename(owner, bad), 2) << bad;
    SUserInfo full;
    RankClient::fillHead(full, owner);
    std::memset(full.szUserName, 'x', sizeof full.szUserName); // 32 bytes, no terminator
    EXPECT_EQ(client->manager().ModifyUserName(full), 2);
    EXPECT_EQ(client->submit(owner, 5, 'x'), std::vector<int>{2});

    Rows rows;
    ASSERT_EQ(client->top(owner, 1, 5, rows), 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].szUserName, "Owner");
    EXPECT_EQ(rows[0].nValue, 10);
    EXPECT_EQ(client->top(owner, 1, 101, rows), 2);
    EXPECT_EQ(client->top(owner, 0, 3, rows), 2);
    // An empty device id registers nobody.
    EXPECT_EQ(client->create("").userId, 0);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif
#else
constexpr bool kSanitizedBuild = false;
#endif

std::vector<std::string> keysFrom(const std::string& prefix, int from, int count) {
    std::vector<std::string> keys;
    for (int i = from; i < from + count; ++i)
        keys.push_back(prefix + std::to_string(i));
    return keys;
}

std::vector<int> codesOf(int accepted, int refused) {
    std::vector<int> codes(static_cast<size_t>(accepted), 0);
    codes.insert(codes.end(), static_cast<size_t>(refused), 2);
    return codes;
}

TEST_F(RankdProcessTest, NewTablesAreLimitedPerRequestPlayerAndGame) {
    ASSERT_EQ(server->stop(), 0);
    server = std::make_unique<ServerProcess>(dir.path().string(),
                                             std::vector<std::string>{"--max-tables-per-game", "20"});
    ASSERT_TRUE(server->start()) << server->log();
    client = std::make_unique<RankClient>(server->port());
    Player a = named("tables-device-aaaa", "A");
    Player b = named("tables-device-bbbb", "B");

    // Eight new tables per request, sixteen per player, twenty in the game; a key named twice in one
    // request makes one table.
    std::vector<std::string> twice = keysFrom("a", 0, 10);
    twice.insert(twice.begin() + 1, "a0");
    EXPECT_EQ(client->submitAll(a, twice), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2}));
    EXPECT_EQ(client->submitAll(a, keysFrom("a", 8, 10)), codesOf(8, 2));
    EXPECT_EQ(client->submitAll(a, {"a99", "a0"}), (std::vector<int>{2, 0})); // tables that exist: always
    EXPECT_EQ(client->submitAll(b, keysFrom("b", 0, 6)), codesOf(4, 2));
    EXPECT_EQ(client->submitAll(b, {"b9", "a3", "b0"}, 500), (std::vector<int>{2, 0, 0}));
    Rows rows;
    ASSERT_EQ(client->top(a, 1, 2, rows, "a3"), 0);
    EXPECT_EQ(rankValues(rows), (std::vector<std::pair<int32_t, int32_t>>{{1, 500}, {2, 100}}));
    EXPECT_NE(server->log().find("new tables of user"), std::string::npos);

    // An operator allows the game more while the server runs; it holds across a restart.
    ASSERT_EQ(ServerProcess::runOnce(dir.path().string(), {"--set-table-limit", "14", "22"}), 0);
    EXPECT_EQ(client->submitAll(b, {"b9"}), std::vector<int>{0});
    restart();
    EXPECT_EQ(client->submitAll(b, {"b10", "b11"}), codesOf(1, 1));
    EXPECT_EQ(ServerProcess::runOnce(dir.path().string(), {"--set-table-limit", "14", "many"}), 2);
}

TEST_F(RankdProcessTest, AFloodOfTableKeysLeavesMemoryFlat) {
    // Heap reserved counts, touched or not: a reservation is memory the process may use any time.
    long before = server->memoryKiB("VmData");
    ASSERT_GT(before, 0);
    // 160 new players, each offering 300 new keys at once: what the limits let through fills the game's
    // 1000 tables, no more.
    for (int p = 0; p < 160; ++p) {
        Player player = client->create("flood-device-" + std::to_string(p));
        std::vector<int> codes = client->submitAll(player, keysFrom("f" + std::to_string(p) + "_", 0, 300));
        ASSERT_EQ(codes.size(), 300u);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), p < 125 ? 8 : 0) << p;
    }
    // A table with one player in it costs a few hundred bytes, not a chunk reserved for a thousand. The
    // sanitizer's allocator keeps freed memory aside and pads every block: no measure of ours there.
    const long allowedKiB = kSanitizedBuild ? 1L << 30 : 8 * 1024;
    EXPECT_LT(server->memoryKiB("VmData") - before, allowedKiB) << before;
    restart();
    EXPECT_LT(server->memoryKiB("VmData") - before, allowedKiB) << before;
    Player late = client->create("flood-device-late");
    EXPECT_EQ(client->submitAll(late, {"f0_0", "late"}), (std::vector<int>{0, 2}));
}

TEST_F(RankdProcessTest, NamesThatLieAboutWhatTheyShowAreRefused) {
    Player player = named("liar-device-0000001", "Honest");
    struct Case {
        const char* what;
        const char* name;
        int code;
    };
    const Case cases[] = {
        {"spaces only", "   ", 2},
        {"ideographic and no-break spaces", "\u3000\u00a0 ", 2},
        {"zero-width characters only", "\u200b\u200c\u200d\u2060\ufeff", 2},
        {"Hangul fillers", "\u3164\u115f", 2},
        {"a right-to-left override", "abc\u202egnp.exe", 2},
        {"a left-to-right embedding", "\u202aName", 2},
        {"a pop of directional formatting", "Name\u202c", 2},
        {"a first-strong isolate", "\u2068Name\u2069", 2},
        {"a right-to-left isolate", "\u2067Name", 2},
        {"a visible name with a space", "Jo Ann", 0},
        {"Chinese", "玩家一号", 0},
        {"a visible name with a zero-width joiner", "A\u200dB", 0},
        {"Arabic, right to left of itself", "\u0644\u0627\u0639\u0628", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(client->rename(player, c.name), c.code);
    }
    // The last accepted name is the one shown.
    Rows rows;
    ASSERT_EQ(client->submit(player, 1), std::vector<int>{0});
    ASSERT_EQ(client->top(player, 1, 1, rows), 0);
    EXPECT_STREQ(rows.at(0).szUserName, "\u0644\u0627\u0639\u0628");
}

TEST_F(RankdProcessTest, EqualValuesRankByWhoReachedThemFirst) {
    Player first = named("tie-device-aaaaaa", "first");
    Player second = named("tie-device-bbbbbb", "second");
    ASSERT_EQ(client->submit(second, 40), std::vector<int>{0});
    ASSERT_EQ(client->submit(first, 70), std::vector<int>{0});
    ASSERT_EQ(client->submit(second, 70), std::vector<int>{0});
    Rows rows;
    ASSERT_EQ(client->top(first, 1, 2, rows), 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].szUserName, "first");
    EXPECT_STREQ(rows[1].szUserName, "second");
    SRankResult share;
    ASSERT_EQ(client->rankOnce(first, 70, share), 0);
    EXPECT_EQ(share.c2, 2);
}

TEST_F(RankdProcessTest, RestartOnTheSameDatabaseKeepsEverything) {
    Player a = named("restart-device-aaaa", "Alpha");
    Player b = named("restart-device-bbbb", "Beta");
    ASSERT_EQ(client->submit(a, 30, '0', "14_3_1_time"), std::vector<int>{0}); // lower is better
    ASSERT_EQ(client->submit(b, 20, '0', "14_3_1_time"), std::vector<int>{0});
    ASSERT_EQ(client->submit(a, 900), std::vector<int>{0});

    // An idle connection does not hold the shutdown up.
    RawConnection idle;
    ASSERT_TRUE(idle.connect(server->port()));
    restart(SIGINT);
    EXPECT_NE(server->log().find("signal 2 received"), std::string::npos);
    EXPECT_NE(server->log().find("stopped"), std::string::npos);

    Rows rows;
    ASSERT_EQ(client->top(a, 1, 10, rows, "14_3_1_time"), 0);
    EXPECT_EQ(rankValues(rows), (std::vector<std::pair<int32_t, int32_t>>{{1, 20}, {2, 30}}));
    EXPECT_STREQ(rows[0].szUserName, "Beta");
    // The order fixed before the restart still holds, and ids are not handed out twice.
    ASSERT_EQ(client->submit(a, 50, '1', "14_3_1_time"), std::vector<int>{0});
    rows.clear();
    ASSERT_EQ(client->top(a, 2, 2, rows, "14_3_1_time"), 0);
    EXPECT_EQ(rows.at(0).nValue, 30);
    EXPECT_GT(client->create("restart-device-cccc").userId, b.userId);
    EXPECT_EQ(client->rename(Player{"restart-device-aaaa", b.userId}, "x"), 1);
    restart(SIGTERM);
    EXPECT_EQ(client->rename(a, "Alpha again"), 0);
}

TEST_F(RankdProcessTest, ASecondServerOnTheSameDatabaseRefusesToStart) {
    Player first = named("lock-device-000001", "First");
    std::string root = dir.path().string();
    // Through another path to the same file, as an operator might start it.
    std::string sameFile = root + "/./rank.db";
    EXPECT_EQ(ServerProcess::runOnce(root, {"--listen", "127.0.0.1:0", "--db", sameFile}), 1);
    std::ifstream secondLog(root + "/operator.log");
    std::string said((std::istreambuf_iterator<char>(secondLog)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("is served by another process already"), std::string::npos) << said;
    // The first one serves on, and operator commands still reach the file beside it.
    EXPECT_EQ(ServerProcess::runOnce(root, {"--add-gift", "LOCK-GIFT-01", "gold=1"}), 0);
    EXPECT_GT(client->create("lock-device-000002").userId, first.userId);
    // Once it has stopped, the next one may serve.
    restart();
    EXPECT_EQ(client->rename(first, "First again"), 0);
}

TEST_F(RankdProcessTest, AHangUpSignalIsLoggedAndChangesNothing) {
    Player before = named("hangup-device-00001", "Before");
    server->signal(SIGHUP);
    // The signal reaches the other process in its own time; the log tells when it was taken.
    for (int attempt = 0; attempt < 200 && server->log().find("hang-up") == std::string::npos; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(server->log().find("signal 1 (hang-up) received, ignored"), std::string::npos);
    EXPECT_TRUE(server->running());
    EXPECT_GT(client->create("hangup-device-00002").userId, before.userId);
    EXPECT_EQ(server->stop(), 0);
}

TEST_F(RankdProcessTest, WhatWasAnsweredSurvivesACrash) {
    Player player = named("crash-device-0000001", "Survivor");
    SPointSetParam batch;
    RankClient::fillHead(batch, player);
    const char* keys[] = {"14_1_1_score", "14_2_1_score", "14_3_1_time"};
    for (int i = 0; i < 3; ++i) {
        SPointPerTab tab;
        tab.nValue = 100 + i;
        netlib::setText(tab.szTabKey, keys[i]);
        tab.cProp = i == 2 ? '0' : '1';
        batch.vecTabs.push_back(tab);
    }
    std::vector<eErrCode> codes;
    ASSERT_EQ(client->manager().SetMissionPoints(batch, codes), 0);
    EXPECT_EQ(codes, (std::vector<eErrCode>{ERR_SUCCESS, ERR_SUCCESS, ERR_SUCCESS}));

    // Killed right after the answers: nothing answered may be missing afterwards.
    server->crash();
    ASSERT_TRUE(server->start()) << server->log();
    client = std::make_unique<RankClient>(server->port());
    std::vector<SPointSearchRankResult> ranks;
    ASSERT_EQ(client->userRank(player, {keys[0], keys[1], keys[2]}, ranks), 0);
    ASSERT_EQ(ranks.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ranks[i].value0, 1);
        EXPECT_EQ(ranks[i].value1, 100 + i);
    }
    Rows rows;
    ASSERT_EQ(client->top(player, 1, 1, rows), 0);
    EXPECT_STREQ(rows.at(0).szUserName, "Survivor");
}

TEST_F(RankdProcessTest, OperatorFilledGiftsAndChapters) {
    std::string root = dir.path().string();
    ASSERT_EQ(ServerProcess::runOnce(root, {"--add-gift", "GIFT-0001", "gold=500"}), 0);
    EXPECT_EQ(ServerProcess::runOnce(root, {"--add-gift", "GIFT-0001", "again"}), 1);
    EXPECT_EQ(ServerProcess::runOnce(root, {"--add-gift", "SERIAL-LONGER-THAN-16", "x"}), 2);
    ASSERT_EQ(
        ServerProcess::runOnce(root, {"--add-chapter", "7", "1", "2", "3", "1", "42", "u1", "u2", "u3"}), 0);
    EXPECT_EQ(
        ServerProcess::runOnce(root, {"--add-chapter", "7", "1", "1000", "3", "1", "42", "a", "b", "c"}), 2);

    SGiftParam gift;
    gift.nArg0 = 1;
    gift.nArg1 = 2;
    netlib::setText(gift.szGiftSn, "GIFT-0001");
    SGiftReply reply;
    ASSERT_EQ(client->manager().GiftRequest(gift, reply), 0);
    ASSERT_EQ(reply.nSize, 8);
    EXPECT_EQ(std::string(reply.pData.get(), 8), "gold=500");
    EXPECT_EQ(client->manager().GiftConfirm(gift), 0);
    EXPECT_EQ(client->manager().GiftConfirm(gift), 8);
    SGiftReply used;
    EXPECT_EQ(client->manager().GiftRequest(gift, used), 8);
    netlib::setText(gift.szGiftSn, "NO-SUCH-GIFT");
    EXPECT_EQ(client->manager().GiftRequest(gift, used), 6);
    EXPECT_EQ(client->manager().GiftConfirm(gift), 6);

    SChaptReqParam request;
    request.nID = 7;
    std::vector<SChaptID> ids;
    ASSERT_EQ(client->manager().ChaptRequest(request, ids), 0);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].nMajor, 1);
    EXPECT_EQ(ids[0].nMinor, 2);
    EXPECT_EQ(ids[0].nSub, 3);
    SChaptURLParam which;
    which.nID = 7;
    which.nMajor = 1;
    which.nMinor = 2;
    which.nSub = 3;
    SChaptURLResult links;
    ASSERT_EQ(client->manager().ChaptURL(which, links), 0);
    EXPECT_TRUE(links.bFlag);
    EXPECT_EQ(links.nValue, 42);
    EXPECT_EQ(links.strUrl2, "u2");
    // None left after 1.2.3: the server answers 6, which this client's decoder reports as a failure.
    request.nMajor = 1;
    request.nMinor = 2;
    request.nSub = 3;
    EXPECT_NE(client->manager().ChaptRequest(request, ids), 0);
}

} // namespace
} // namespace rankd::testing
