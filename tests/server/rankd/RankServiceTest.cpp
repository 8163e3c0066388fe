// The server's answers to each command, without the network in between, on each store: a real SQLite
// file, and a real redis-server of the test's own.
#include "rankd/RankService.h"

#include "rankd/RedisStore.h"
#include "rankd/SqliteStore.h"
#include "support/RedisProcess.h"
#include "support/TempDir.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace rankd {
namespace {

// The only game the service is given, so any other id, such as 15 or 99 below, must be answered as
// unknown.
constexpr int32_t kGame = 14;
constexpr const char* kKey = "14_1_1_score";

enum class StoreKind { Sqlite, Redis };

// Every TEST_P here runs once per store, each time with a new fixture and so a new directory. The
// tests go through the service and use the store directly only for what an operator does, for
// totals and for closing it.
class RankServiceTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // The Redis process starts once per test and keeps running through reopen, which only
        // makes a new store on the same address. For SQLite, reopen closes the file and opens it
        // again.
        if (GetParam() == StoreKind::Redis) {
            redis = std::make_unique<srv::testing::RedisProcess>(dir.file("redis"));
            ASSERT_TRUE(redis->start());
        }
        reopen();
    }

    // Closes everything and starts again from the same data, as a restarted server does.
    void reopen() {
        // The service was built on a reference to the store, so it goes first. The old store is
        // then closed before a new one opens the same data.
        service.reset();
        store.reset();
        if (redis) {
            RedisAddress address;
            ASSERT_TRUE(parseRedisUrl(redis->url(), address));
            store = std::make_unique<RedisStore>(address);
        } else {
            store = SqliteStore::open(dir.file("rank.db"));
        }
        ASSERT_TRUE(store);
        service = std::make_unique<RankService>(*store, std::vector<int32_t>{kGame});
    }

    // Registers a new device and returns the head that later commands need. An empty name means no
    // rename call at all, because the service refuses empty names.
    UserHead newPlayer(const std::string& name = "") {
        // The string is stored before a head is made from it. Adding to the end of a deque does
        // not move its elements, whereas a growing vector would move short strings together with
        // their characters.
        devices.push_back("device-" + std::to_string(devices.size() + 1));
        int32_t id = 0;
        EXPECT_EQ(service->createUser(kGame, devices.back(), id), kResultOk);
        UserHead head{kGame, devices.back(), id};
        if (!name.empty()) {
            EXPECT_EQ(service->modifyUserName(head, name), kResultOk);
        }
        return head;
    }

    // Sends a single tab and returns the codes as they came, so callers compare with a vector of
    // one code and also notice a missing or extra one. Order '1' means higher is better, '0' lower
    // is better.
    std::vector<int8_t> submit(const UserHead& head, int32_t value, char order = '1',
                               std::string_view key = kKey) {
        TabSubmission tab{value, key, order};
        std::vector<int8_t> codes;
        service->setMissionPoints(head, std::span<const TabSubmission>(&tab, 1), codes);
        return codes;
    }

    // Asks for one key only. If the service gives no row, a default UserRank comes back, so the
    // caller's own expectation fails instead of an out-of-range read.
    UserRank rankOf(const UserHead& head, std::string_view key = kKey) {
        std::vector<UserRank> ranks;
        EXPECT_EQ(service->searchUserRank(head, std::span<const std::string_view>(&key, 1), ranks),
                  kResultOk);
        return ranks.empty() ? UserRank{} : ranks[0];
    }

    // Reduces rows to pairs of rank and value, so that a whole answer can be compared in one go,
    // without names or the self flag.
    static std::vector<std::pair<int32_t, int32_t>> rankValues(const std::vector<RankRow>& rows) {
        std::vector<std::pair<int32_t, int32_t>> out;
        out.reserve(rows.size());
        for (const RankRow& row : rows)
            out.emplace_back(row.rank, row.value);
        return out;
    }

    // Members are destroyed in reverse order: the service before the store it refers to, the store
    // before the Redis process, and the directory holding their files last. Keep that order when
    // adding members.
    srv::testing::TempDir dir;
    std::unique_ptr<srv::testing::RedisProcess> redis;
    std::unique_ptr<RankStore> store;
    std::unique_ptr<RankService> service;
    std::deque<std::string> devices; // keeps the device ids the heads point into alive (and in place)
};

// Registering the same device twice gives two different users, so a device id alone does not
// identify a player; commands need the pair of device id and user id.
TEST_P(RankServiceTest, CreateUserIssuesNewPositiveIdsAndRefusesBadArguments) {
    int32_t first = 0;
    int32_t second = 0;
    ASSERT_EQ(service->createUser(kGame, "same-device", first), kResultOk);
    ASSERT_EQ(service->createUser(kGame, "same-device", second), kResultOk);
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);

    int32_t unused = 0;
    EXPECT_EQ(service->createUser(kGame, "", unused), kResultInvalidArgument);
    EXPECT_EQ(service->createUser(99, "device", unused), kResultUnknownGame);
}

TEST_P(RankServiceTest, CommandsWithAForeignOrUnknownUserAreRefused) {
    UserHead owner = newPlayer("Owner");
    ASSERT_EQ(submit(owner, 100), std::vector<int8_t>{kResultOk});

    struct Case {
        const char* what;
        UserHead head;
        int expected;
    };
    // These two strings are named locals because the heads in the cases only point at the
    // characters; a temporary would be gone before the loop runs.
    const std::string longer = std::string(owner.deviceId) + "0";
    const std::string shorter(owner.deviceId.substr(0, owner.deviceId.size() - 1));
    // Apart from the last case, each changes one half of the owner's pair, so neither a right user
    // id nor a right device id is enough alone. The last has a correct pair and fails on the game
    // only.
    const Case cases[] = {
        {"another device", {kGame, "someone-else", owner.userId}, kResultUnknownUser},
        {"the device id with a byte more", {kGame, longer, owner.userId}, kResultUnknownUser},
        {"the device id with a byte less", {kGame, shorter, owner.userId}, kResultUnknownUser},
        {"no device id", {kGame, "", owner.userId}, kResultUnknownUser},
        {"unknown user id", {kGame, owner.deviceId, owner.userId + 1000}, kResultUnknownUser},
        {"user id zero", {kGame, owner.deviceId, 0}, kResultUnknownUser},
        {"negative user id", {kGame, owner.deviceId, -5}, kResultUnknownUser},
        {"unknown game", {15, owner.deviceId, owner.userId}, kResultUnknownGame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(service->modifyUserName(c.head, "Thief"), c.expected);
        // A refused head still gets one code for its tab, the same code as the other commands
        // give, narrowed to the byte type of the list.
        EXPECT_EQ(submit(c.head, 999999), std::vector<int8_t>{static_cast<int8_t>(c.expected)});
        RankCounts counts;
        EXPECT_EQ(service->searchRankOnce(c.head, 5, kKey, counts), c.expected);
        std::vector<RankRow> rows;
        EXPECT_EQ(service->searchMultiPoints(c.head, 1, 10, kKey, rows), c.expected);
        EXPECT_EQ(service->searchNearBy(c.head, 3, kKey, rows), c.expected);
        EXPECT_TRUE(rows.empty());
    }
    // Nothing of the owner's changed.
    std::vector<RankRow> top;
    // Had any refused call got through, the row would show "Thief" or 999999 here.
    ASSERT_EQ(service->searchMultiPoints(owner, 1, 10, kKey, top), kResultOk);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].name, "Owner");
    EXPECT_EQ(top[0].value, 100);
}

TEST_P(RankServiceTest, TheDatabaseNeverHoldsADeviceId) {
    const std::string device = "very-distinctive-device-id-5f3a9c";
    int32_t id = 0;
    ASSERT_EQ(service->createUser(kGame, device, id), kResultOk);
    ASSERT_EQ(service->modifyUserName({kGame, device, id}, "Named"), kResultOk);
    reopen();
    // After a restart the service knows only what was stored, so this rename shows that the right
    // device is still recognised although its id must not be in the files.
    EXPECT_EQ(service->modifyUserName({kGame, device, id}, "Still mine"), kResultOk);
    store.reset();
    // Every file of either store: the database and its log, or Redis' append-only files.
    int files = 0;
    // The walk is recursive because Redis keeps its files in a subdirectory. Entries that are not
    // regular files, such as that directory itself, have no bytes to search.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(device), std::string::npos) << entry.path();
    }
    // Without this check, a walk that found no file at all would pass.
    EXPECT_GT(files, 0);
}

TEST_P(RankServiceTest, NamesMustBeShortValidUtf8WithoutControls) {
    UserHead player = newPlayer();
    struct Case {
        std::string name;
        bool valid;
    };
    // The limit counts bytes: 31 pass and 32 do not. Decoded without checks, c0 af would give
    // 0x2F, ed a0 80 U+D800 and f4 90 80 80 U+110000. When adding a case, note that a hex escape
    // takes in all hex digits that follow it, so a letter from a to f cannot come right after one.
    const Case cases[] = {
        {"A", true},
        {std::string(31, 'x'), true},
        {"\xe7\x8e\xa9\xe5\xae\xb6", true}, // two CJK characters
        {"", false},
        {std::string(32, 'x'), false},
        {"tab\there", false},
        {"del\x7f", false},
        {"c1\xc2\x85", false},          // U+0085, a C1 control
        {"bad\xff", false},             // not UTF-8 at all
        {"cut\xe7\x8e", false},         // a sequence cut short
        {"over\xc0\xaf", false},        // an overlong '/'
        {"surr\xed\xa0\x80", false},    // a UTF-16 surrogate
        {"big\xf4\x90\x80\x80", false}, // past U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(service->modifyUserName(player, c.name), c.valid ? kResultOk : kResultInvalidArgument);
    }
}

TEST_P(RankServiceTest, ValuesOnlyImproveInTheOrderOfTheFirstSubmission) {
    UserHead player = newPlayer();
    EXPECT_EQ(submit(player, 500), std::vector<int8_t>{kResultOk});
    // The Ok says only that the submission was valid, not that the value was kept, so rankOf has
    // to be asked as well.
    EXPECT_EQ(submit(player, 300), std::vector<int8_t>{kResultOk}); // worse: accepted, not kept
    EXPECT_EQ(rankOf(player).value, 500);
    EXPECT_EQ(submit(player, 800), std::vector<int8_t>{kResultOk});
    EXPECT_EQ(rankOf(player).value, 800);
    // A later submission cannot turn the table round.
    EXPECT_EQ(submit(player, 10, '0'), std::vector<int8_t>{kResultOk});
    // Were the table now lower-is-better, 10 would have beaten 800.
    EXPECT_EQ(rankOf(player).value, 800);

    // A lower-is-better table keeps the smaller value.
    EXPECT_EQ(submit(player, 60, '0', "14_3_1_time"), std::vector<int8_t>{kResultOk});
    // The first value of 60 stays when 90 comes, then 45 replaces it.
    EXPECT_EQ(submit(player, 90, '0', "14_3_1_time"), std::vector<int8_t>{kResultOk});
    EXPECT_EQ(submit(player, 45, '0', "14_3_1_time"), std::vector<int8_t>{kResultOk});
    EXPECT_EQ(rankOf(player, "14_3_1_time").value, 45);
}

TEST_P(RankServiceTest, OneCodePerTabAndABadTabDoesNotSpoilTheOthers) {
    UserHead player = newPlayer();
    // The second tab fails on its order 'x' and the third on its empty key. The three valid ones
    // go 100, then 200, then 150, which is worse and leaves 200 in place.
    const TabSubmission tabs[] = {
        {100, "14_1_1_score", '1'}, {7, "14_2_1_score", 'x'}, {5, "", '1'},
        {200, "14_1_1_score", '1'}, // the same key twice: the better value wins
        {150, "14_1_1_score", '1'},
    };
    std::vector<int8_t> codes;
    service->setMissionPoints(player, tabs, codes);
    // Codes stand in the order of the tabs, with a refused tab keeping its place, so the caller
    // can match them by position.
    EXPECT_EQ(codes, (std::vector<int8_t>{kResultOk, kResultInvalidArgument, kResultInvalidArgument,
                                          kResultOk, kResultOk}));
    EXPECT_EQ(rankOf(player).value, 200);
    // Three accepted tabs for one player still make one ranked player, since a better value
    // replaces the old one.
    EXPECT_EQ(rankOf(player).rankedPlayers, 1);
    EXPECT_EQ(rankOf(player, "14_2_1_score").rank, -1);
    // The tab refused for its order must not have created its table on the way, so only the table
    // of the valid key is counted.
    StoreTotals totals;
    ASSERT_EQ(store->totals(totals), StoreStatus::Ok);
    EXPECT_EQ(totals.tables, 1);
}

TEST_P(RankServiceTest, TiesGoToWhoReachedTheValueFirstThenToTheSmallerUserId) {
    UserHead early = newPlayer("early");
    UserHead late = newPlayer("late");
    UserHead leader = newPlayer("leader");
    ASSERT_EQ(submit(late, 100), std::vector<int8_t>{kResultOk}); // late's user id is smaller than leader's
    ASSERT_EQ(submit(leader, 300), std::vector<int8_t>{kResultOk});
    ASSERT_EQ(submit(early, 50), std::vector<int8_t>{kResultOk});
    // early reaches 100 after late did.
    ASSERT_EQ(submit(early, 100), std::vector<int8_t>{kResultOk});

    std::vector<RankRow> rows;
    // The rows should be 300, 100 and 100. Equal values still get separate ranks: late is 2 and
    // early is 3, because early's improvement to 100 came last.
    ASSERT_EQ(service->searchMultiPoints(early, 1, 3, kKey, rows), kResultOk);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "leader");
    EXPECT_EQ(rows[1].name, "late");
    EXPECT_EQ(rows[2].name, "early");
    EXPECT_TRUE(rows[2].self);
    // The self flag follows whoever asks, here early, not the leader of the table.
    EXPECT_FALSE(rows[0].self || rows[1].self);
    EXPECT_EQ(rankOf(late).rank, 2);
    EXPECT_EQ(rankOf(early).rank, 3);
}

// The asker has submitted nothing and is not counted, so the three numbers add up to the five
// stored values in each case.
TEST_P(RankServiceTest, RankOnceCountsBetterWorseAndEqual) {
    UserHead asker = newPlayer();
    for (int32_t value : {10, 20, 20, 30, 40}) {
        ASSERT_EQ(submit(newPlayer(), value), std::vector<int8_t>{kResultOk});
    }
    struct Case {
        int32_t value;
        RankCounts expected; // better, worse, equal
    };
    // For 20, the values 30 and 40 are better, 10 is worse and two are equal. The value asked for
    // need not be in the table: 25 has two above, three below and none equal.
    const Case cases[] = {{20, {2, 1, 2}}, {25, {2, 3, 0}}, {50, {0, 5, 0}}, {5, {5, 0, 0}}, {40, {0, 4, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        RankCounts counts;
        ASSERT_EQ(service->searchRankOnce(asker, c.value, kKey, counts), kResultOk);
        EXPECT_EQ(counts.better, c.expected.better);
        EXPECT_EQ(counts.worse, c.expected.worse);
        EXPECT_EQ(counts.equal, c.expected.equal);
    }
    // No table, no share: not found rather than three zeros to divide by.
    RankCounts untouched{9, 9, 9};
    // The counts start at 9 so that a write on the failing path would show; a result other than Ok
    // must leave them as they were.
    EXPECT_EQ(service->searchRankOnce(asker, 20, "14_9_9_none", untouched), kResultNotFound);
    EXPECT_EQ(untouched.better, 9);
}

TEST_P(RankServiceTest, TopRowsAreBoundedAndValidated) {
    UserHead asker = newPlayer();
    // With values 1 to 150 in a higher-is-better table, rank r holds 151 - r, which gives the
    // first values expected below.
    for (int32_t value = 1; value <= 150; ++value)
        ASSERT_EQ(submit(newPlayer(), value), std::vector<int8_t>{kResultOk});
    struct Case {
        int32_t from, to;
        int expectedCode;
        size_t rows;
        int32_t firstValue;
    };
    // Both ends are included and at most 100 rows may be asked for, so 1..100 passes and 1..101
    // does not. 101..200 is a full 100 but only 50 ranks exist, the first holding 151 - 101 = 50.
    // A valid range past the last rank is Ok with no rows. The INT32_MAX cases would overflow
    // 32-bit arithmetic such as to + 1 or to - from.
    const Case cases[] = {
        {1, 7, kResultOk, 7, 150},
        {101, 200, kResultOk, 50, 50},
        {150, 150, kResultOk, 1, 1},
        {151, 160, kResultOk, 0, 0},
        {1, 100, kResultOk, 100, 150},
        {1, 101, kResultInvalidArgument, 0, 0},
        {0, 5, kResultInvalidArgument, 0, 0},
        {5, 4, kResultInvalidArgument, 0, 0},
        {INT32_MAX - 1, INT32_MAX, kResultOk, 0, 0},
        {-5, INT32_MAX, kResultInvalidArgument, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        std::vector<RankRow> rows;
        EXPECT_EQ(service->searchMultiPoints(asker, c.from, c.to, kKey, rows), c.expectedCode);
        ASSERT_EQ(rows.size(), c.rows);
        if (!rows.empty()) {
            EXPECT_EQ(rows[0].rank, c.from);
            EXPECT_EQ(rows[0].value, c.firstValue);
        }
    }
}

TEST_P(RankServiceTest, NearbyRowsCentreThePlayerAndShiftAtTheEnds) {
    std::vector<UserHead> players;
    for (int32_t value = 100; value >= 10; value -= 10) { // ranks 1..10 hold 100, 90, ..., 10
        players.push_back(newPlayer());
        ASSERT_EQ(submit(players.back(), value), std::vector<int8_t>{kResultOk});
    }
    using Rows = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        size_t player; // index = rank - 1
        int32_t count;
        Rows expected;
    };
    // Rank 5 with count 3 takes one row on each side, ranks 4 to 6. Rank 10 would need 9 to 11, so
    // the window moves up to 8 to 10 and keeps its size. A count of 15 is more than the ten
    // players and gives them all.
    const Case cases[] = {
        {4, 3, {{4, 70}, {5, 60}, {6, 50}}},  // middle
        {0, 3, {{1, 100}, {2, 90}, {3, 80}}}, // top: shifted down
        {1, 5, {{1, 100}, {2, 90}, {3, 80}, {4, 70}, {5, 60}}},
        {9, 3, {{8, 30}, {9, 20}, {10, 10}}}, // bottom: shifted up
        {4, 1, {{5, 60}}},
        {4, 15, {{1, 100}, {2, 90}, {3, 80}, {4, 70}, {5, 60}, {6, 50}, {7, 40}, {8, 30}, {9, 20}, {10, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rank " + std::to_string(c.player + 1) + " count " + std::to_string(c.count));
        std::vector<RankRow> rows;
        ASSERT_EQ(service->searchNearBy(players[c.player], c.count, kKey, rows), kResultOk);
        EXPECT_EQ(rankValues(rows), c.expected);
        for (const RankRow& row : rows) {
            // Checks both directions: the player's own row is marked, and no other row is.
            EXPECT_EQ(row.self, row.rank == static_cast<int32_t>(c.player + 1));
        }
    }
    // An even count such as 6 has no middle row for the player. 101 is odd, so it is refused for
    // its size, and 0 and -3 for not being positive.
    for (int32_t bad : {0, -3, 6, 101}) {
        std::vector<RankRow> rows;
        EXPECT_EQ(service->searchNearBy(players[0], bad, kKey, rows), kResultInvalidArgument) << bad;
    }
}

TEST_P(RankServiceTest, AnUnrankedPlayerGetsTheBottomRowsThenTheirOwn) {
    for (int32_t value : {30, 20, 10})
        ASSERT_EQ(submit(newPlayer(), value), std::vector<int8_t>{kResultOk});
    UserHead newcomer = newPlayer("newcomer");
    std::vector<RankRow> rows;
    ASSERT_EQ(service->searchNearBy(newcomer, 3, kKey, rows), kResultOk);
    // The player's own row takes one of the three places, leaving two for the bottom of the table.
    // Rank -1 with value 0 stands for having no value yet.
    EXPECT_EQ(rankValues(rows), (std::vector<std::pair<int32_t, int32_t>>{{2, 20}, {3, 10}, {-1, 0}}));
    EXPECT_TRUE(rows.back().self);
    EXPECT_EQ(rows.back().name, "newcomer");

    rows.clear();
    ASSERT_EQ(service->searchNearBy(newcomer, 7, "14_8_8_empty", rows), kResultOk);
    // A table that does not exist is no error here: the answer is the player's own row alone, even
    // though seven were asked for.
    EXPECT_EQ(rankValues(rows), (std::vector<std::pair<int32_t, int32_t>>{{-1, 0}}));

    UserRank none = rankOf(newcomer);
    EXPECT_EQ(none.rank, -1);
    EXPECT_EQ(none.value, 0);
    // Asking does not enter the newcomer into the table, so the count stays at the three who
    // submitted.
    EXPECT_EQ(none.rankedPlayers, 3);
}

TEST_P(RankServiceTest, RestartRebuildsTheSameRankings) {
    UserHead a = newPlayer("a");
    UserHead b = newPlayer("b");
    UserHead c = newPlayer("c");
    ASSERT_EQ(submit(a, 100), std::vector<int8_t>{kResultOk});
    ASSERT_EQ(submit(b, 100), std::vector<int8_t>{kResultOk});
    ASSERT_EQ(submit(c, 5, '0', "14_3_1_time"), std::vector<int8_t>{kResultOk});
    // From here on the new service can rank only from what the store kept, including who reached
    // 100 first.
    reopen();
    EXPECT_EQ(rankOf(a).rank, 1);
    EXPECT_EQ(rankOf(b).rank, 2); // the tie still goes to who was first
    // The reached-time order goes on from where it was: a new equal value ranks last.
    ASSERT_EQ(submit(c, 100), std::vector<int8_t>{kResultOk});
    // If the sequence started again from its beginning, c's 100 could be placed before the older
    // ones of a and b.
    EXPECT_EQ(rankOf(c).rank, 3);
    // The table order survived too.
    ASSERT_EQ(submit(c, 9, '1', "14_3_1_time"), std::vector<int8_t>{kResultOk});
    // The table was started with order '0'. Had that been lost, the '1' sent with 9 would have
    // made it higher-is-better and 9 would have replaced 5.
    EXPECT_EQ(rankOf(c, "14_3_1_time").value, 5);
    EXPECT_EQ(service->modifyUserName(a, "a2"), kResultOk);
    reopen();
    std::vector<RankRow> rows;
    ASSERT_EQ(service->searchMultiPoints(a, 1, 1, kKey, rows), kResultOk);
    // The name is read after another reopen, so the rename must have reached the store and not
    // only the memory of the running service.
    EXPECT_EQ(rows.at(0).name, "a2");
}

TEST_P(RankServiceTest, GiftsAreHandedOutOnceAndChaptersComeFromTheOperator) {
    ASSERT_EQ(store->addGift("SERIAL-1", "gold=100"), StoreStatus::Ok);
    // A serial can be added once; the content read back below is still the first one, so the
    // refused call did not overwrite it.
    EXPECT_EQ(store->addGift("SERIAL-1", "again"), StoreStatus::Conflict);
    std::string content;
    // The head is left empty, so gift commands do not depend on a registered player. Requesting
    // does not use the gift up: the first confirm below still succeeds, and only after it do both
    // commands answer that it is used.
    EXPECT_EQ(service->giftRequest({}, 1, 2, "SERIAL-1", content), kResultOk);
    EXPECT_EQ(content, "gold=100");
    EXPECT_EQ(service->giftRequest({}, 1, 2, "NOPE", content), kResultNotFound);
    EXPECT_EQ(service->giftRequest({}, 1, 2, "", content), kResultInvalidArgument);
    EXPECT_EQ(service->giftConfirm({}, 1, 2, "NOPE"), kResultNotFound);
    EXPECT_EQ(service->giftConfirm({}, 1, 2, "SERIAL-1"), kResultOk);
    EXPECT_EQ(service->giftConfirm({}, 1, 2, "SERIAL-1"), kResultGiftUsed);
    EXPECT_EQ(service->giftRequest({}, 1, 2, "SERIAL-1", content), kResultGiftUsed);

    std::vector<int32_t> chapters;
    // A list with no chapters yet is answered as not found, not as Ok with an empty list.
    EXPECT_EQ(service->chapterList(3, 0, chapters), kResultNotFound);
    ASSERT_EQ(store->addChapter(3, {1002003, 1, 7, "a", "b", "c"}), StoreStatus::Ok);
    ASSERT_EQ(store->addChapter(3, {1002004, 0, 8, "d", "", "f"}), StoreStatus::Ok);
    EXPECT_EQ(service->chapterList(3, 0, chapters), kResultOk);
    EXPECT_EQ(chapters, (std::vector<int32_t>{1002003, 1002004}));
    chapters.clear();
    // The second argument is the last chapter id already known: 0 lists both, while 1002003 leaves
    // only 1002004.
    EXPECT_EQ(service->chapterList(3, 1002003, chapters), kResultOk);
    EXPECT_EQ(chapters, (std::vector<int32_t>{1002004}));
    ChapterLinks links;
    EXPECT_EQ(service->chapterLinks(3, 1002004, links), kResultOk);
    // The 8 and the "f" come from the entry added for 1002004, so the lookup picked the right one
    // of the two chapters in the same list.
    EXPECT_EQ(links.value, 8);
    EXPECT_EQ(links.url3, "f");
    EXPECT_EQ(service->chapterLinks(3, 5, links), kResultNotFound);
}

// A new StoreKind runs only once it is listed here. It also needs its own branch in the lambda,
// which names everything but Sqlite "Redis", because googletest requires the names of a suite's
// parameters to be unique.
INSTANTIATE_TEST_SUITE_P(Stores, RankServiceTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         [](const ::testing::TestParamInfo<StoreKind>& info) {
                             return info.param == StoreKind::Sqlite ? "Sqlite" : "Redis";
                         });

} // namespace
} // namespace rankd
