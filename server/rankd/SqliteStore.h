#pragma once

// The SQLite store. The database runs in WAL mode with synchronous=FULL: in WAL mode NORMAL would keep
// the file consistent but could lose the last commits on a power cut, and the server promises that a
// change it has answered is kept. Every statement is prepared once, with bound parameters only.
//
// The rankings are also held in memory as one order-statistics index per table, with each player's
// value beside it, and so are the players (PlayerDirectory), all rebuilt from the file when the store
// opens: rank, count and row queries and the ownership check are answered from memory without a scan or
// a trip through SQLite. A keep-best is one transaction; memory changes only once the file holds the
// change, so it never shows what the disk does not hold. One process owns the file's players and
// rankings (the server takes a lock on the file for its whole life; the operator commands that may run
// beside it touch gifts, chapters and table limits only): a second server on the same file would not
// see the first one's changes.
//
// With commits deferred (the server), the changes of the requests answered together share one
// transaction and one sync: each request's own change is a savepoint in it, undone alone when that
// request fails, and the memory it changed is noted so that a commit that fails can put memory back as
// the file has it (SqliteGroupCommit.cpp).

#include "rankd/PlayerDirectory.h"
#include "rankd/PlayerValues.h"
#include "rankd/RankIndex.h"
#include "rankd/RankStore.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace rankd {

class SqliteStore final : public RankStore {
public:
    // Opens (creating when missing) the database file and its schema; null with a log line on failure.
    // ":memory:" gives a store that lives and dies with the object (tests and measurements). The
    // rankings are loaded into memory here.
    static std::unique_ptr<SqliteStore> open(const std::string& path);
    ~SqliteStore() override;

    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void deferCommits() override { m_deferCommits = true; }
    bool hasDeferred() const override { return m_inGroup; }
    StoreStatus commitDeferred() override;

    StoreStatus ping() override;
    StoreStatus totals(StoreTotals& totals) override;

    StoreStatus createUser(int32_t gameId, const DeviceProof& device, int32_t& userId) override;
    StoreStatus findUser(int32_t userId, StoredUser& user) override;
    StoreStatus setUserName(int32_t userId, std::string_view name) override;

    StoreStatus keepBest(int32_t gameId, int32_t userId, std::span<const BestValue> values) override;
    StoreStatus tableCensus(int32_t gameId, std::span<const std::string_view> tabKeys,
                            std::vector<bool>& exists, int64_t& gameTables) override;
    StoreStatus tableLimit(int32_t gameId, int64_t& limit) override;
    StoreStatus setTableLimit(int32_t gameId, int64_t limit) override;
    StoreStatus standing(int32_t gameId, std::string_view tabKey, int32_t userId,
                         Standing& standing) override;
    StoreStatus countValue(int32_t gameId, std::string_view tabKey, int32_t value,
                           ValueCounts& counts) override;
    StoreStatus rows(int32_t gameId, std::string_view tabKey, int64_t first, int64_t count,
                     std::vector<StoredRow>& rows) override;

    StoreStatus addGift(std::string_view serial, std::string_view content) override;
    StoreStatus findGift(std::string_view serial, StoredGift& gift) override;
    StoreStatus useGift(std::string_view serial, int32_t arg0, int32_t arg1) override;

    StoreStatus addChapter(int32_t id, const StoredChapter& chapter) override;
    StoreStatus chaptersAfter(int32_t id, int32_t after, int limit, std::vector<int32_t>& chapters) override;
    StoreStatus findChapter(int32_t id, int32_t chapter, StoredChapter& out) override;

private:
    struct Table {
        int64_t tableId = 0;
        bool higherBetter = true;
        RankIndex index;
        PlayerValues values; // the entry of each player in index, by user id
    };
    struct StoredTable {
        int64_t tableId = 0;
        int32_t gameId = 0;
        std::string tabKey;
        bool higherBetter = true;
    };
    // A stored row of the scores table.
    struct StoredScore {
        int32_t userId = 0;
        int32_t value = 0;
        int64_t reachedSeq = 0; // strictly increasing over the whole store: orders equal values by time
    };
    // What the changes of the open group did to memory, to be undone if its commit fails.
    struct DeferredChanges {
        int64_t lastSeqBefore = 0;
        std::vector<std::function<void()>> undo; // in the order the changes were made
        bool lost = false; // SQLite rolled the whole transaction back after a failed statement
    };

    enum Statement {
        kBegin,
        kCommit,
        kRollback,
        kSavepoint,
        kRelease,
        kRollbackTo,
        kCreateUser,
        kSetUserName,
        kPing,
        kLoadUsers,
        kLoadTables,
        kLoadScores,
        kCreateTable,
        kFindScore,
        kPutScore,
        kLastSeq,
        kAddGift,
        kFindGift,
        kUseGift,
        kAddChapter,
        kChaptersAfter,
        kFindChapter,
        kTableLimit,
        kSetTableLimit,
        kStatementCount
    };

    explicit SqliteStore(sqlite3* db) : m_db(db) {}
    [[nodiscard]] bool prepareAll();
    StoreStatus runSimple(Statement which, const char* what);
    StoreStatus fail(const char* what);

    // A change of several statements: its own transaction, or a savepoint in the open group.
    StoreStatus beginChange();
    StoreStatus commitChange();
    void rollbackChange();
    // Before a change of one statement: opens the group's transaction when commits are deferred.
    StoreStatus joinGroup();
    // Every change to memory made for a change of the open group notes here how to take it back, so
    // that a failed group commit leaves memory as the file has it. Outside a group nothing is noted.
    void noteUndo(std::function<void()> undo);
    void undoDeferred();

    // The rows behind the indexes.
    StoreStatus loadIndexes();
    StoreStatus loadTables(std::vector<StoredTable>& tables);
    StoreStatus lastReachedSeq(int64_t& seq);
    StoreStatus loadScores(int64_t tableId, const std::function<void(const StoredScore&)>& each);
    StoreStatus createTable(int32_t gameId, std::string_view tabKey, bool higherBetter, int64_t& tableId);
    StoreStatus findScore(int64_t tableId, int32_t userId, StoredScore& score);
    StoreStatus putScore(int64_t tableId, const StoredScore& score);
    StoreStatus loadPlayers();

    static std::string tableMapKey(int32_t gameId, std::string_view tabKey);
    Table* findTable(int32_t gameId, std::string_view tabKey);
    // The player's entry in a table as the file holds it: Ok, NotFound (no value yet) or Error.
    StoreStatus entryOf(const Table& table, int32_t userId, RankEntry& entry, int32_t& value);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statements[kStatementCount] = {};
    std::unordered_map<std::string, std::unique_ptr<Table>> m_tables;
    std::unordered_map<int32_t, int64_t> m_tablesPerGame;
    PlayerDirectory m_players;
    int64_t m_lastSeq = 0; // the largest reachedSeq stored
    bool m_deferCommits = false;
    bool m_inGroup = false; // the group's transaction was begun and not yet committed
    DeferredChanges m_deferred;
};

} // namespace rankd
