#pragma once

// The SQLite store. The database runs in WAL mode with synchronous=FULL: in WAL mode NORMAL would keep
// the file consistent but could lose the last commits on a power cut, and the server promises that a
// change it has answered is kept. Every statement is prepared once, with bound parameters only.

#include "rankd/RankStore.h"

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace rankd {

class SqliteStore final : public RankStore {
public:
    // Opens (creating when missing) the database file and its schema; null with a log line on failure.
    // ":memory:" gives a store that lives and dies with the object (tests and measurements).
    static std::unique_ptr<SqliteStore> open(const std::string& path);
    ~SqliteStore() override;

    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    StoreStatus beginChange() override;
    StoreStatus commitChange() override;
    void rollbackChange() override;

    StoreStatus createUser(int32_t gameId, const DeviceProof& device, int32_t& userId) override;
    StoreStatus findUser(int32_t userId, StoredUser& user) override;
    StoreStatus setUserName(int32_t userId, std::string_view name) override;
    StoreStatus userName(int32_t userId, std::string& name) override;

    StoreStatus loadTables(std::vector<StoredTable>& tables) override;
    StoreStatus loadScores(int64_t tableId, const std::function<void(const StoredScore&)>& each) override;
    StoreStatus createTable(int32_t gameId, std::string_view tabKey, bool higherBetter,
                            int64_t& tableId) override;
    StoreStatus findScore(int64_t tableId, int32_t userId, StoredScore& score) override;
    StoreStatus putScore(int64_t tableId, const StoredScore& score) override;
    StoreStatus lastReachedSeq(int64_t& seq) override;

    StoreStatus addGift(std::string_view serial, std::string_view content) override;
    StoreStatus findGift(std::string_view serial, StoredGift& gift) override;
    StoreStatus useGift(std::string_view serial, int32_t arg0, int32_t arg1) override;

    StoreStatus addChapter(int32_t id, const StoredChapter& chapter) override;
    StoreStatus chaptersAfter(int32_t id, int32_t after, int limit, std::vector<int32_t>& chapters) override;
    StoreStatus findChapter(int32_t id, int32_t chapter, StoredChapter& out) override;

private:
    enum Statement {
        kBegin,
        kCommit,
        kRollback,
        kCreateUser,
        kFindUser,
        kSetUserName,
        kUserName,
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
        kStatementCount
    };

    explicit SqliteStore(sqlite3* db) : m_db(db) {}
    bool prepareAll();
    StoreStatus runSimple(Statement which, const char* what);
    StoreStatus fail(const char* what);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statements[kStatementCount] = {};
};

} // namespace rankd
