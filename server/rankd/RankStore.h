#pragma once

// DESIGN: the durable side of the ranking server. Everything the server answers from memory (the rank
// indexes) is rebuilt from a RankStore at start-up, and every accepted change is written here, and made
// durable, before the client is answered. The interface keeps SQL out of the request handling so that
// another store can be added later; SqliteStore is the one we ship.
//
// All calls are made from the server's single event-loop thread. Failures are status values; the store
// logs what went wrong.

#include "rankd/DeviceProof.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rankd {

enum class StoreStatus {
    Ok,
    NotFound, // no such row
    Conflict, // the row exists already, or was used already
    Error,    // the store failed; nothing was changed
};

struct StoredUser {
    int32_t userId = 0;
    int32_t gameId = 0;
    DeviceProof device; // the device id itself is never stored
    std::string name;
};

struct StoredTable {
    int64_t tableId = 0;
    int32_t gameId = 0;
    std::string tabKey;
    bool higherBetter = true;
};

struct StoredScore {
    int32_t userId = 0;
    int32_t value = 0;
    int64_t reachedSeq = 0; // strictly increasing over the whole store: orders equal values by time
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

class RankStore {
public:
    virtual ~RankStore() = default;

    // Changes between begin and commit are applied all together or not at all; commit returns only once
    // they are durable. Calls outside a change are committed one by one, durably.
    virtual StoreStatus beginChange() = 0;
    virtual StoreStatus commitChange() = 0;
    virtual void rollbackChange() = 0;

    // Users: a new id on every call, never reused.
    virtual StoreStatus createUser(int32_t gameId, const DeviceProof& device, int32_t& userId) = 0;
    virtual StoreStatus findUser(int32_t userId, StoredUser& user) = 0;
    virtual StoreStatus setUserName(int32_t userId, std::string_view name) = 0;
    // Just the name, for the rows of a ranking.
    virtual StoreStatus userName(int32_t userId, std::string& name) = 0;

    // Ranking tables and their scores.
    virtual StoreStatus loadTables(std::vector<StoredTable>& tables) = 0;
    virtual StoreStatus loadScores(int64_t tableId, const std::function<void(const StoredScore&)>& each) = 0;
    virtual StoreStatus createTable(int32_t gameId, std::string_view tabKey, bool higherBetter,
                                    int64_t& tableId) = 0;
    virtual StoreStatus findScore(int64_t tableId, int32_t userId, StoredScore& score) = 0;
    virtual StoreStatus putScore(int64_t tableId, const StoredScore& score) = 0;
    // The largest reachedSeq ever stored (0 for an empty store).
    virtual StoreStatus lastReachedSeq(int64_t& seq) = 0;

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
