// The SQLite store with its commits deferred, as the server runs it: the changes of the requests
// answered together are one transaction with one sync, each request keeps its own answer, what a commit
// answered survives a power cut, and a commit that fails takes the whole group back, on disk and in
// memory, with every held answer turned into the command's store failure. The disk is real; only its
// syncs can be made to fail, and a power cut is what the files would hold without their unsynced writes.
#include "netlib/Frame.h"
#include "netlib/ReplyCodec.h"
#include "netlib/RequestCodec.h"
#include "netlib/TextField.h"
#include "rankd/RankRequestHandler.h"
#include "rankd/RankService.h"
#include "rankd/SqliteStore.h"
#include "srv/Log.h"
#include "support/FailingDisk.h"
#include "support/TempDir.h"

#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace rankd {
namespace {

constexpr int32_t kGame = 14;
constexpr uint32_t kKey = 0x6B3C29D1u;
constexpr const char* kScore = "14_1_1_score";
constexpr const char* kTime = "14_2_1_time";

class GroupCommitTest : public ::testing::Test {
protected:
    void SetUp() override {
        srv::Logger::setLevel(srv::LogLevel::Error); // the failed syncs are the point
        reopen();
    }
    void TearDown() override { srv::Logger::setLevel(srv::LogLevel::Info); }

    void reopen(bool defer = true) {
        service.reset();
        store = SqliteStore::open(dir.file("rank.db"));
        ASSERT_TRUE(store);
        if (defer)
            store->deferCommits();
        service = std::make_unique<RankService>(*store, std::vector<int32_t>{kGame});
    }

    // A new, empty database file in place of the old one.
    void freshFile(bool defer = true) {
        service.reset();
        store.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(dir.file(std::string("rank.db") + suffix));
        reopen(defer);
    }

    UserHead newPlayer() {
        devices.push_back("group-device-" + std::to_string(devices.size() + 1));
        int32_t id = 0;
        EXPECT_EQ(service->createUser(kGame, devices.back(), id), kResultOk);
        return {kGame, devices.back(), id};
    }

    std::vector<int8_t> submit(const UserHead& head, int32_t value, std::string_view key = kScore,
                               char order = '1') {
        TabSubmission tab{value, key, order};
        std::vector<int8_t> codes;
        service->setMissionPoints(head, std::span<const TabSubmission>(&tab, 1), codes);
        return codes;
    }

    // Rank and value in a table, {-1, 0} when unranked; {-2, 0} when the table does not exist.
    std::pair<int32_t, int32_t> standingOf(const UserHead& head, std::string_view key = kScore,
                                           RankStore* from = nullptr) {
        Standing standing;
        StoreStatus status = (from ? *from : *store).standing(kGame, key, head.userId, standing);
        if (status == StoreStatus::NotFound)
            return {-2, 0};
        EXPECT_EQ(status, StoreStatus::Ok);
        return {standing.position < 0 ? -1 : static_cast<int32_t>(standing.position + 1), standing.value};
    }

    // Everything a reader can see of the players given, the tables and their rows (in the fixture's
    // store, or in `from`).
    std::string picture(const std::vector<UserHead>& players, RankStore* from = nullptr) {
        RankStore& store = from ? *from : *this->store;
        std::string out;
        for (const UserHead& head : players) {
            StoredUser user;
            out += "user " + std::to_string(head.userId) + ": " +
                   (store.findUser(head.userId, user) == StoreStatus::Ok ? "'" + user.name + "'" : "none");
            for (const char* key : {kScore, kTime}) {
                auto [rank, value] = standingOf(head, key, &store);
                out += " " + std::to_string(rank) + "/" + std::to_string(value);
            }
            out += "\n";
        }
        std::vector<std::string_view> keys{kScore, kTime};
        std::vector<bool> exists;
        int64_t tables = 0;
        EXPECT_EQ(store.tableCensus(kGame, keys, exists, tables), StoreStatus::Ok);
        out += "tables " + std::to_string(tables) + ":";
        for (bool table : exists)
            out += table ? " yes" : " no";
        for (const char* key : {kScore, kTime}) {
            std::vector<StoredRow> rows;
            EXPECT_EQ(store.rows(kGame, key, 0, 10, rows), StoreStatus::Ok);
            out += "\n" + std::string(key) + ":";
            for (const StoredRow& row : rows)
                out +=
                    " " + std::to_string(row.userId) + "=" + std::to_string(row.value) + "'" + row.name + "'";
        }
        return out;
    }

    testing::FailingDisk disk; // before the store: its files go through it
    srv::testing::TempDir dir;
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<RankService> service;
    std::deque<std::string> devices;
};

TEST_F(GroupCommitTest, AGroupOfChangesTakesOneSyncAndEachRequestKeepsItsOwnAnswer) {
    struct Case {
        bool deferred;
        long syncs; // for the five changes below (two submissions change nothing)
    } cases[] = {{true, 1}, {false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deferred ? "deferred" : "each change committed by itself");
        freshFile(c.deferred);
        UserHead first = newPlayer();
        UserHead second = newPlayer();
        ASSERT_EQ(store->commitDeferred(), StoreStatus::Ok);
        EXPECT_FALSE(store->hasDeferred());

        long before = disk.logSyncs();
        EXPECT_EQ(submit(first, 500), std::vector<int8_t>{kResultOk});
        // Later requests of the same group compare with what the earlier ones kept.
        EXPECT_EQ(submit(first, 400), std::vector<int8_t>{kResultOk});
        EXPECT_EQ(submit(second, 500), std::vector<int8_t>{kResultOk});
        EXPECT_EQ(submit(first, 600), std::vector<int8_t>{kResultOk});
        EXPECT_EQ(submit(second, 90, kTime, '0'), std::vector<int8_t>{kResultOk});
        EXPECT_EQ(service->modifyUserName(second, "Second"), kResultOk);
        EXPECT_EQ(submit(second, 95, kTime, '0'), std::vector<int8_t>{kResultOk}); // worse: no change
        EXPECT_EQ(store->hasDeferred(), c.deferred);
        EXPECT_EQ(standingOf(first), (std::pair<int32_t, int32_t>{1, 600}));
        EXPECT_EQ(standingOf(second), (std::pair<int32_t, int32_t>{2, 500})); // reached 500 later
        ASSERT_EQ(store->commitDeferred(), StoreStatus::Ok);
        EXPECT_EQ(disk.logSyncs() - before, c.syncs);

        std::string committed = picture({first, second});
        reopen(c.deferred);
        EXPECT_EQ(picture({first, second}), committed);
        EXPECT_EQ(standingOf(second, kTime), (std::pair<int32_t, int32_t>{1, 90}));
    }
}

TEST_F(GroupCommitTest, AFailedCommitTakesTheWholeGroupBackOnDiskAndInMemory) {
    UserHead kept = newPlayer();
    UserHead other = newPlayer();
    ASSERT_EQ(service->modifyUserName(kept, "Kept"), kResultOk);
    ASSERT_EQ(submit(kept, 300), std::vector<int8_t>{kResultOk});
    ASSERT_EQ(submit(other, 200), std::vector<int8_t>{kResultOk});
    ASSERT_EQ(store->commitDeferred(), StoreStatus::Ok);
    const std::string before = picture({kept, other});

    // A group that improves, overtakes, renames, makes a table and a player, then cannot be synced.
    ASSERT_EQ(submit(other, 350), std::vector<int8_t>{kResultOk});
    ASSERT_EQ(submit(kept, 320), std::vector<int8_t>{kResultOk});
    ASSERT_EQ(submit(other, 70, kTime, '0'), std::vector<int8_t>{kResultOk});
    ASSERT_EQ(service->modifyUserName(kept, "Renamed"), kResultOk);
    UserHead newcomer = newPlayer();
    ASSERT_EQ(submit(newcomer, 999), std::vector<int8_t>{kResultOk});
    disk.failSyncs(true);
    EXPECT_EQ(store->commitDeferred(), StoreStatus::Error);
    disk.failSyncs(false);
    EXPECT_FALSE(store->hasDeferred());

    std::vector<UserHead> everyone{kept, other, newcomer};
    EXPECT_EQ(picture({kept, other}), before);
    StoredUser lost;
    EXPECT_EQ(store->findUser(newcomer.userId, lost), StoreStatus::NotFound);

    // The store goes on from there, and the file holds what memory shows.
    ASSERT_EQ(submit(other, 310), std::vector<int8_t>{kResultOk});
    ASSERT_EQ(submit(other, 60, kTime, '0'), std::vector<int8_t>{kResultOk});
    ASSERT_EQ(store->commitDeferred(), StoreStatus::Ok);
    EXPECT_EQ(standingOf(other), (std::pair<int32_t, int32_t>{1, 310}));
    EXPECT_EQ(standingOf(kept), (std::pair<int32_t, int32_t>{2, 300}));
    const std::string after = picture(everyone);
    reopen();
    EXPECT_EQ(picture(everyone), after);
}

TEST_F(GroupCommitTest, WhatACommitAnsweredSurvivesAPowerCutAndAGroupStillOpenDoesNot) {
    UserHead first = newPlayer();
    UserHead second = newPlayer();
    ASSERT_EQ(service->modifyUserName(first, "First"), kResultOk);
    ASSERT_EQ(submit(first, 100), std::vector<int8_t>{kResultOk});
    ASSERT_EQ(store->commitDeferred(), StoreStatus::Ok);
    ASSERT_EQ(submit(first, 200), std::vector<int8_t>{kResultOk});
    ASSERT_EQ(submit(second, 50, kTime, '0'), std::vector<int8_t>{kResultOk});
    ASSERT_EQ(service->modifyUserName(second, "Second"), kResultOk);
    ASSERT_EQ(store->commitDeferred(), StoreStatus::Ok);
    const std::string committed = picture({first, second});

    // The power fails while the next group is still open.
    ASSERT_EQ(submit(first, 300), std::vector<int8_t>{kResultOk});
    ASSERT_EQ(submit(second, 40, kTime, '0'), std::vector<int8_t>{kResultOk});
    UserHead third = newPlayer();
    ASSERT_EQ(submit(third, 400), std::vector<int8_t>{kResultOk});
    srv::testing::TempDir after;
    const std::string path = (std::filesystem::canonical(dir.path()) / "rank.db").string();
    for (const char* suffix : {"", "-wal"})
        ASSERT_TRUE(disk.copyAfterPowerCut(path + suffix, after.file("rank.db") + suffix)) << suffix;

    std::unique_ptr<SqliteStore> survivor = SqliteStore::open(after.file("rank.db"));
    ASSERT_TRUE(survivor);
    EXPECT_EQ(picture({first, second}, survivor.get()), committed);
    StoredUser lost;
    EXPECT_EQ(survivor->findUser(third.userId, lost), StoreStatus::NotFound);
}

// The handler as the server uses it: requests through handleFrame, held answers settled together.
class HeldAnswerTest : public GroupCommitTest {
protected:
    void freshServer() {
        freshFile();
        player = newPlayer();
        ASSERT_EQ(store->commitDeferred(), StoreStatus::Ok);
        handler = std::make_unique<RankRequestHandler>(*service, kKey);
    }

    template <typename Param> void fillHead(Param& param) {
        param.nGameID = kGame;
        netlib::setText(param.szDevID, std::string(player.deviceId));
        param.nUserID = player.userId;
    }
    std::vector<char> setPoints(int32_t value) {
        SPointSetParam param;
        fillHead(param);
        for (const char* key : {kScore, kTime}) {
            SPointPerTab tab;
            tab.nValue = value;
            netlib::setText(tab.szTabKey, key);
            tab.cProp = '1';
            param.vecTabs.push_back(tab);
        }
        return netlib::encodeSetMissionPointsRequest(param);
    }
    std::vector<char> userRank() {
        SPointSearchRankParam param;
        fillHead(param);
        param.vecTabKeys = {kScore};
        return netlib::encodeSearchUserRankRequest(param);
    }
    static std::vector<uint8_t> sealed(const std::vector<char>& message) {
        return netlib::sealFrame(message.data(), message.size(), kKey);
    }

    // One request through the handler: its reply frame and whether it was held.
    std::pair<std::vector<uint8_t>, bool> ask(const std::vector<char>& request) {
        std::vector<uint8_t> frame = sealed(request);
        std::vector<uint8_t> payload(frame.begin() + netlib::kFramePrefixSize, frame.end());
        std::vector<uint8_t> reply;
        std::string why;
        EXPECT_TRUE(handler->handleFrame({}, payload, reply, why)) << why;
        return {reply, handler->answerHeld()};
    }

    UserHead player;
    std::unique_ptr<RankRequestHandler> handler;
};

TEST_F(HeldAnswerTest, AnswersGivenWhileChangesWaitAreSentWithTheirGroupOrAsStoreFailures) {
    const std::vector<uint8_t> ranked = sealed(netlib::encodeSearchUserRankReply({{1, 100, 1, 0}}));
    const std::vector<uint8_t> unranked = sealed(netlib::encodeSearchUserRankReply({{-1, 0, 0, 0}}));
    const std::vector<uint8_t> bothKept =
        sealed(netlib::encodeSetMissionPointsReply({ERR_SUCCESS, ERR_SUCCESS}));
    const std::vector<uint8_t> bothFailed =
        sealed(netlib::encodeSetMissionPointsReply({static_cast<eErrCode>(4), static_cast<eErrCode>(4)}));
    const std::vector<uint8_t> rankFailed = sealed(netlib::encodeResultCodeReply(CMD_SEARCH_USER_RANK, 4));

    struct Case {
        const char* what;
        bool syncFails;
        std::vector<std::vector<uint8_t>> sent; // the write's answer, then the read's after it
        std::vector<uint8_t> readAfter;         // a read once the group is settled
    } cases[] = {
        {"the group is synced", false, {bothKept, ranked}, ranked},
        {"the sync fails", true, {bothFailed, rankFailed}, unranked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshServer();
        // Nothing waits for a commit: a read leaves at once.
        auto [first, firstHeld] = ask(userRank());
        EXPECT_FALSE(firstHeld);
        EXPECT_EQ(first, unranked);

        auto [write, writeHeld] = ask(setPoints(100));
        auto [read, readHeld] = ask(userRank()); // it sees the change, so it waits for it too
        EXPECT_TRUE(writeHeld);
        EXPECT_TRUE(readHeld);
        EXPECT_EQ(write, bothKept);
        EXPECT_EQ(read, ranked);
        std::vector<std::vector<uint8_t>> frames{write, read};
        disk.failSyncs(c.syncFails);
        handler->settleHeld(frames);
        disk.failSyncs(false);
        EXPECT_EQ(frames, c.sent);

        auto [later, laterHeld] = ask(userRank());
        EXPECT_FALSE(laterHeld);
        EXPECT_EQ(later, c.readAfter);
    }
}

} // namespace
} // namespace rankd
