#pragma once

// DESIGN: the durable side of the ranking server, and where the rankings are answered from. Two stores
// fit it: SqliteStore (one server, one file, the rankings held in memory beside it) and RedisStore
// (any number of servers sharing one Redis, the rankings in its sorted sets).
//
// The rules that do not depend on where the data lives stay above this interface, in RankService:
// which games are served, who owns a user id, what a valid name or tab is, how many rows a query may
// ask for, where the nearby window sits. What must happen in one indivisible step stays below it: a
// keep-best compares and writes in the store, so that two servers writing for the same player at the
// same time cannot lose or reorder a value.
//
// Every change returns only once the store holds it durably, unless commits are deferred (see
// deferCommits): then a change is durable once commitDeferred has returned Ok. Tables are named by (game id,
// tab key); in each, a player's entry orders by value in the table's order, then by when that value was
// reached (earlier first), then by the smaller user id. All calls are made from one thread at a time.
// Failures are status values; the store logs what went wrong.

#include "rankd/DeviceProof.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rankd {

enum class StoreStatus {
    Ok,
    NotFound, // no such row
    Conflict, // the row exists already, or was used already
    Error,    // the store failed; for a keep-best, see keepBest
};

struct StoredUser {
    int32_t userId = 0;
    int32_t gameId = 0;
    DeviceProof device; // the device id itself is never stored
    std::string name;
};

// One value offered for one table. higherBetter is the order a table created by it gets; a table that
// exists keeps the order it was created with.
struct BestValue {
    std::string_view tabKey;
    bool higherBetter = true;
    int32_t value = 0;
};

// A player's place in a table.
struct Standing {
    int64_t ranked = 0;    // players with a value in the table
    int64_t position = -1; // zero-based place; -1 when the player has no value there
    int32_t value = 0;     // the player's value when position >= 0
};

// How a value compares with a table's values, in the table's order.
struct ValueCounts {
    int64_t ranked = 0;
    int64_t better = 0; // strictly better values
    int64_t equal = 0;
};

struct StoredRow {
    int32_t userId = 0;
    int32_t value = 0;
    std::string name;
};

struct StoredGift {
    std::string content;
    bool used = false;
};

struct StoredChapter {
    int32_t chapter = 0; // packed major * 1000000 + minor * 1000 + sub
    int32_t flag = 0;
    int32_t value = 0;
    std::string url1;
    std::string url2;
    std::string url3;
};

// What an operator watches: ranking tables and registered players.
struct StoreTotals {
    int64_t tables = 0;
    int64_t players = 0;
};

class RankStore {
public:
    virtual ~RankStore() = default;

    // Group commit, for a server answering many requests at once. After deferCommits, a change joins
    // one open transaction instead of committing itself, and commitDeferred commits all of them with
    // one sync; nothing of them may be told to anyone before it returned Ok. When it fails, every
    // change deferred since the last commit is undone, in the file and in memory, as if none had been
    // made. hasDeferred: whether anything waits for commitDeferred (reads made meanwhile see it too).
    // A store whose every change is durable when it returns (Redis) defers nothing.
    virtual void deferCommits() {}
    virtual bool hasDeferred() const { return false; }
    virtual StoreStatus commitDeferred() { return StoreStatus::Ok; }

    // Ok while the store answers; a health check.
    virtual StoreStatus ping() = 0;
    virtual StoreStatus totals(StoreTotals& totals) = 0;

    // Users: a new id on every call, never reused.
    virtual StoreStatus createUser(int32_t gameId, const DeviceProof& device, int32_t& userId) = 0;
    virtual StoreStatus findUser(int32_t userId, StoredUser& user) = 0;
    virtual StoreStatus setUserName(int32_t userId, std::string_view name) = 0;

    // Keeps each value, in the order given, where it is better than what the player holds in that table
    // (or the player holds nothing there), creating the table when it is new. A value repeated for one
    // table compares with the one kept just before it. On Error nothing of a SQLite store has changed;
    // a Redis store may have kept the values of some tables, each whole, and offering them again changes
    // nothing.
    virtual StoreStatus keepBest(int32_t gameId, int32_t userId, std::span<const BestValue> values) = 0;

    // Which of the tables named exist already, and how many tables the game has; what the limits on new
    // tables (RankService) are counted with. One answer for all the keys, in their order.
    virtual StoreStatus tableCensus(int32_t gameId, std::span<const std::string_view> tabKeys,
                                    std::vector<bool>& exists, int64_t& gameTables) = 0;
    // The number of tables an operator allowed a game beyond the server's setting; NotFound when none.
    virtual StoreStatus tableLimit(int32_t gameId, int64_t& limit) = 0;
    virtual StoreStatus setTableLimit(int32_t gameId, int64_t limit) = 0;

    // NotFound when the table does not exist.
    virtual StoreStatus standing(int32_t gameId, std::string_view tabKey, int32_t userId,
                                 Standing& standing) = 0;
    virtual StoreStatus countValue(int32_t gameId, std::string_view tabKey, int32_t value,
                                   ValueCounts& counts) = 0;
    // Appends the rows at zero-based places [first, first + count) that exist, best first, with the
    // players' names; none when the table does not exist.
    virtual StoreStatus rows(int32_t gameId, std::string_view tabKey, int64_t first, int64_t count,
                             std::vector<StoredRow>& rows) = 0;

    // Operator-filled gifts: useGift marks an unused serial used (Conflict when used, NotFound when absent).
    virtual StoreStatus addGift(std::string_view serial, std::string_view content) = 0;
    virtual StoreStatus findGift(std::string_view serial, StoredGift& gift) = 0;
    virtual StoreStatus useGift(std::string_view serial, int32_t arg0, int32_t arg1) = 0;

    // Operator-filled chapters, grouped by the id the client sends.
    virtual StoreStatus addChapter(int32_t id, const StoredChapter& chapter) = 0;
    virtual StoreStatus chaptersAfter(int32_t id, int32_t after, int limit,
                                      std::vector<int32_t>& chapters) = 0;
    virtual StoreStatus findChapter(int32_t id, int32_t chapter, StoredChapter& out) = 0;
};

} // namespace rankd
