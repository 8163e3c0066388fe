/*
 * Keeps players, ranking tables with their scores, gifts, chapters and table limits in one SQLite
 * database, each call running statements prepared when the store was opened. Opening goes in a
 * fixed order: connection settings and schema, then the statements, then players and rankings read
 * into memory. After that users and totals are answered from memory, while gifts, chapters and
 * limits are read from the database. A change outside the rankings first joins the open group, if
 * commits are deferred, then runs its statement; changes of players also update memory and note
 * how to undo that.
 */
#include "rankd/SqliteStore.h"

#include "srv/Log.h"
#include "srv/SqliteDatabase.h"

#include <limits>
#include <sqlite3.h>

namespace rankd {
namespace {

// Schema version 1. Text that comes from the wire (names, table keys, serials) is stored as BLOB so that
// it is kept byte for byte whatever it contains. Device ids are kept only as salted hashes.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users(
    user_id INTEGER PRIMARY KEY AUTOINCREMENT,
    game_id INTEGER NOT NULL,
    device_salt BLOB NOT NULL,
    device_hash BLOB NOT NULL,
    name BLOB NOT NULL DEFAULT x'',
    created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS rank_tables(
    table_id INTEGER PRIMARY KEY,
    game_id INTEGER NOT NULL,
    tab_key BLOB NOT NULL,
    higher_better INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    UNIQUE(game_id, tab_key));
CREATE TABLE IF NOT EXISTS scores(
    table_id INTEGER NOT NULL REFERENCES rank_tables(table_id),
    user_id INTEGER NOT NULL REFERENCES users(user_id),
    value INTEGER NOT NULL,
    reached_seq INTEGER NOT NULL,
    reached_at INTEGER NOT NULL,
    PRIMARY KEY(table_id, user_id)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS scores_by_seq ON scores(reached_seq);
CREATE TABLE IF NOT EXISTS gifts(
    serial BLOB PRIMARY KEY,
    content BLOB NOT NULL,
    used INTEGER NOT NULL DEFAULT 0,
    used_at INTEGER,
    used_arg0 INTEGER,
    used_arg1 INTEGER);
CREATE TABLE IF NOT EXISTS chapters(
    chapter_set INTEGER NOT NULL,
    chapter INTEGER NOT NULL,
    flag INTEGER NOT NULL,
    value INTEGER NOT NULL,
    url1 TEXT NOT NULL,
    url2 TEXT NOT NULL,
    url3 TEXT NOT NULL,
    PRIMARY KEY(chapter_set, chapter));
CREATE TABLE IF NOT EXISTS table_limits(
    game_id INTEGER PRIMARY KEY,
    max_tables INTEGER NOT NULL);
PRAGMA user_version = 1;
)sql";

// FULL: in WAL mode NORMAL could lose the last commits on a power cut. The larger page cache and the
// memory map keep the user and score lookups of a million-player database off the read() path.
const char* const kConnectionPragmas = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                                       "PRAGMA foreign_keys=ON; PRAGMA cache_size=-65536; "
                                       "PRAGMA mmap_size=268435456";

// Milliseconds since the Unix epoch, as SQL text: 2440587.5 is the Julian day of the epoch, and a
// day has 86400000 ms. Day 2440589.0 is 1.5 days later and gives 129600000. prepareAll pastes this
// into its statements, where it is worked out at each run.
const char* const kNowMs = "CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER)";

// Resets a statement and clears its bindings when the call that used it returns.
class StatementUse {
public:
    // Borrows a statement the store owns. Two uses of one statement must not overlap: the first to
    // end would reset it under the other.
    explicit StatementUse(sqlite3_stmt* statement) : m_statement(statement) {}
    ~StatementUse() {
        // Without the reset, a statement stopped in mid-read would keep its read open on the
        // database. Clearing the bindings lets go of the copies made of blobs and texts.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    sqlite3_stmt* operator*() const { return m_statement; }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need only be valid during this
    // call. Parameters count from 1, result columns from 0.
    void bindBlob(int index, std::string_view bytes) {
        sqlite3_bind_blob(m_statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    void bindText(int index, std::string_view text) {
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bindInt(int index, int64_t value) { sqlite3_bind_int64(m_statement, index, value); }
    int step() { return sqlite3_step(m_statement); }
    int64_t intColumn(int column) { return sqlite3_column_int64(m_statement, column); }
    std::string bytesColumn(int column) { return std::string(bytesView(column)); }
    // Valid until the statement steps again.
    std::string_view bytesView(int column) {
        // SQLite gives a null pointer for an empty blob as well as for NULL; both come out as an
        // empty view. The size is asked after the pointer, since fetching the blob may convert the
        // value and change its length.
        const void* data = sqlite3_column_blob(m_statement, column);
        int size = sqlite3_column_bytes(m_statement, column);
        return data ? std::string_view(static_cast<const char*>(data), static_cast<size_t>(size))
                    : std::string_view();
    }

private:
    sqlite3_stmt* m_statement;
};

} // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path) {
    sqlite3* db = srv::openDatabase(path);
    if (!db)
        return nullptr;
    // From here the store owns the connection, so the returns below close it through the
    // destructor.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    if (!srv::prepareDatabase(db, path, kConnectionPragmas, kSchema))
        return nullptr;
    // journal_mode answers with the mode in force; a database that cannot use WAL says so here.
    sqlite3_stmt* mode = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(mode, 0);
        wal = text && std::string_view(reinterpret_cast<const char*>(text)) == "wal";
    }
    sqlite3_finalize(mode);
    // ":memory:" has nothing to make durable and is meant for tests and measurements only.
    if (!wal && path != ":memory:") {
        srv::logError("store: database %s cannot use write-ahead logging", path.c_str());
        return nullptr;
    }
    // The order matters: loading runs prepared statements, and preparing them needs the tables
    // that kSchema created.
    if (!store->prepareAll() || store->loadIndexes() != StoreStatus::Ok)
        return nullptr;
    return store;
}

SqliteStore::~SqliteStore() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (sqlite3_stmt* statement : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

bool SqliteStore::prepareAll() {
    const std::string now = kNowMs;
    // The texts must stand in the order of the Statement enumerators, because text i becomes
    // m_statements[i] and callers pick by enumerator. BEGIN IMMEDIATE takes the write lock at once
    // instead of at the first write. One fixed savepoint name is enough, as changes in a group
    // follow one another and do not nest.
    const std::string sql[kStatementCount] = {
        "BEGIN IMMEDIATE",
        "COMMIT",
        "ROLLBACK",
        "SAVEPOINT change",
        "RELEASE change",
        "ROLLBACK TO change",
        "INSERT INTO users(game_id, device_salt, device_hash, created_at) VALUES(?1, ?2, ?3, " + now + ")",
        "UPDATE users SET name = ?2 WHERE user_id = ?1",
        "SELECT max(user_id) FROM users",
        "SELECT user_id, game_id, device_salt, device_hash, name FROM users",
        "SELECT table_id, game_id, tab_key, higher_better FROM rank_tables ORDER BY table_id",
        "SELECT user_id, value, reached_seq FROM scores WHERE table_id = ?1",
        "INSERT INTO rank_tables(game_id, tab_key, higher_better, created_at) VALUES(?1, ?2, ?3, " + now +
            ")",
        "SELECT value, reached_seq FROM scores WHERE table_id = ?1 AND user_id = ?2",
        "INSERT INTO scores(table_id, user_id, value, reached_seq, reached_at) VALUES(?1, ?2, ?3, ?4, " +
            now +
            ") ON CONFLICT(table_id, user_id) DO UPDATE SET value = excluded.value, "
            "reached_seq = excluded.reached_seq, reached_at = excluded.reached_at",
        "SELECT coalesce(max(reached_seq), 0) FROM scores",
        "INSERT INTO gifts(serial, content) VALUES(?1, ?2)",
        "SELECT content, used FROM gifts WHERE serial = ?1",
        "UPDATE gifts SET used = 1, used_at = " + now +
            ", used_arg0 = ?2, used_arg1 = ?3 "
            "WHERE serial = ?1 AND used = 0",
        std::string("INSERT INTO chapters(chapter_set, chapter, flag, value, url1, url2, url3) ") +
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        "SELECT chapter FROM chapters WHERE chapter_set = ?1 AND chapter > ?2 ORDER BY chapter LIMIT ?3",
        "SELECT flag, value, url1, url2, url3 FROM chapters WHERE chapter_set = ?1 AND chapter = ?2",
        "SELECT max_tables FROM table_limits WHERE game_id = ?1",
        std::string("INSERT INTO table_limits(game_id, max_tables) VALUES(?1, ?2) ") +
            "ON CONFLICT(game_id) DO UPDATE SET max_tables = excluded.max_tables",
    };
    for (int i = 0; i < kStatementCount; ++i) {
        if (sqlite3_prepare_v3(m_db, sql[i].c_str(), -1, SQLITE_PREPARE_PERSISTENT, &m_statements[i],
                               nullptr) != SQLITE_OK) {
            srv::logError("store: cannot prepare statement %d: %s", i, sqlite3_errmsg(m_db));
            return false;
        }
    }
    return true;
}

// Has to be called before anything else runs on the connection, as the message and code are those
// of its latest call. Writing return fail(...) keeps to that: the caller's StatementUse resets
// only after the result has been worked out.
StoreStatus SqliteStore::fail(const char* what) {
    srv::logError("store: %s failed: %s (%d)", what, sqlite3_errmsg(m_db), sqlite3_extended_errcode(m_db));
    // Some failures (a full disk, an I/O error) roll the whole transaction back, not just the statement.
    if (m_inGroup && sqlite3_get_autocommit(m_db) != 0)
        m_deferred.lost = true;
    return StoreStatus::Error;
}

StoreStatus SqliteStore::runSimple(Statement which, const char* what) {
    StatementUse use(m_statements[which]);
    return use.step() == SQLITE_DONE ? StoreStatus::Ok : fail(what);
}

StoreStatus SqliteStore::ping() {
    // A read of the file whose cost does not grow with it: counting the users, as this once did, walks
    // the whole table (1.4 ms at a million players with the file cached, tens of ms without), and every
    // request waits behind each health check.
    StatementUse use(m_statements[kPing]);
    // max() is an aggregate, so there is one row even with no users, holding NULL; no row means
    // the read failed.
    return use.step() == SQLITE_ROW ? StoreStatus::Ok : fail("ping");
}

StoreStatus SqliteStore::totals(StoreTotals& totals) {
    totals.players = m_players.size();
    totals.tables = static_cast<int64_t>(m_tables.size());
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::createUser(int32_t gameId, const DeviceProof& device, int32_t& userId) {
    // A single statement needs no savepoint such as beginChange sets: SQLite undoes a statement
    // that breaks a constraint by itself. Without a group it is committed as it ends; in a group
    // it waits for commitDeferred.
    if (joinGroup() != StoreStatus::Ok)
        return StoreStatus::Error;
    StatementUse use(m_statements[kCreateUser]);
    use.bindInt(1, gameId);
    use.bindBlob(2, device.salt);
    use.bindBlob(3, device.hash);
    if (use.step() != SQLITE_DONE)
        return fail("create user");
    sqlite3_int64 id = sqlite3_last_insert_rowid(m_db);
    if (id <= 0 || id > std::numeric_limits<int32_t>::max()) {
        srv::logError("store: user id %lld does not fit the protocol", static_cast<long long>(id));
        return StoreStatus::Error;
    }
    userId = static_cast<int32_t>(id);
    if (!m_players.put(userId, gameId, device.salt, device.hash, std::string_view())) {
        srv::logError("store: the device proof of new user %d does not fit in memory", userId);
        return StoreStatus::Error;
    }
    // The id is captured by value, since userId refers to the caller's variable, which may be gone
    // by the time the group fails.
    noteUndo([this, id = userId] { m_players.forget(id); });
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::findUser(int32_t userId, StoredUser& user) {
    return m_players.find(userId, user) ? StoreStatus::Ok : StoreStatus::NotFound;
}

StoreStatus SqliteStore::setUserName(int32_t userId, std::string_view name) {
    if (joinGroup() != StoreStatus::Ok)
        return StoreStatus::Error;
    StatementUse use(m_statements[kSetUserName]);
    use.bindInt(1, userId);
    use.bindBlob(2, name);
    if (use.step() != SQLITE_DONE)
        return fail("set user name");
    // An UPDATE counts the rows it matched, even if the name was the same already, so anything but
    // 1 means there is no such user.
    if (sqlite3_changes(m_db) != 1)
        return StoreStatus::NotFound;
    // The old name is copied into the undo before the rename, as the pointer leads into m_players.
    // For a user renamed from A to B to C in one group, the undos, latest first, set B and then A.
    if (const std::string* before = m_players.name(userId))
        noteUndo([this, userId, before = *before] { m_players.rename(userId, before); });
    m_players.rename(userId, name);
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::loadPlayers() {
    StatementUse use(m_statements[kLoadUsers]);
    int rc;
    while ((rc = use.step()) == SQLITE_ROW) {
        // Kept in 64 bits until it has been checked: cast at once, 4294967297 would turn into user
        // 1.
        const int64_t userId = use.intColumn(0);
        if (userId > std::numeric_limits<int32_t>::max() ||
            !m_players.put(static_cast<int32_t>(userId), static_cast<int32_t>(use.intColumn(1)),
                           use.bytesView(2), use.bytesView(3), use.bytesView(4))) {
            srv::logError("store: user %lld has an id or a device proof this server never makes",
                          static_cast<long long>(userId));
            return StoreStatus::Error;
        }
    }
    return rc == SQLITE_DONE ? StoreStatus::Ok : fail("load users");
}

StoreStatus SqliteStore::loadTables(std::vector<StoredTable>& tables) {
    StatementUse use(m_statements[kLoadTables]);
    int rc;
    while ((rc = use.step()) == SQLITE_ROW) {
        StoredTable table;
        table.tableId = use.intColumn(0);
        table.gameId = static_cast<int32_t>(use.intColumn(1));
        table.tabKey = use.bytesColumn(2);
        table.higherBetter = use.intColumn(3) != 0;
        tables.push_back(std::move(table));
    }
    return rc == SQLITE_DONE ? StoreStatus::Ok : fail("load tables");
}

// Hands over the rows while the statement is still being read, so the callback must not call
// loadScores itself, and must copy what it wants to keep: score lasts for one row. The query asks
// for no order.
StoreStatus SqliteStore::loadScores(int64_t tableId, const std::function<void(const StoredScore&)>& each) {
    StatementUse use(m_statements[kLoadScores]);
    use.bindInt(1, tableId);
    int rc;
    while ((rc = use.step()) == SQLITE_ROW) {
        StoredScore score;
        score.userId = static_cast<int32_t>(use.intColumn(0));
        score.value = static_cast<int32_t>(use.intColumn(1));
        score.reachedSeq = use.intColumn(2);
        each(score);
    }
    return rc == SQLITE_DONE ? StoreStatus::Ok : fail("load scores");
}

StoreStatus SqliteStore::createTable(int32_t gameId, std::string_view tabKey, bool higherBetter,
                                     int64_t& tableId) {
    StatementUse use(m_statements[kCreateTable]);
    use.bindInt(1, gameId);
    use.bindBlob(2, tabKey);
    use.bindInt(3, higherBetter ? 1 : 0);
    int rc = use.step();
    // The file has a table for this game and tab key already. The test needs the primary result
    // code; with extended codes turned on, the step would answer SQLITE_CONSTRAINT_UNIQUE and land
    // in fail.
    if (rc == SQLITE_CONSTRAINT)
        return StoreStatus::Conflict;
    if (rc != SQLITE_DONE)
        return fail("create table");
    tableId = sqlite3_last_insert_rowid(m_db);
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::findScore(int64_t tableId, int32_t userId, StoredScore& score) {
    StatementUse use(m_statements[kFindScore]);
    use.bindInt(1, tableId);
    use.bindInt(2, userId);
    int rc = use.step();
    if (rc == SQLITE_DONE)
        return StoreStatus::NotFound;
    if (rc != SQLITE_ROW)
        return fail("find score");
    score.userId = userId;
    score.value = static_cast<int32_t>(use.intColumn(0));
    score.reachedSeq = use.intColumn(1);
    return StoreStatus::Ok;
}

// Overwrites without comparing; keepBest must have found the value better first. With foreign_keys
// on, table and user have to exist, so a new table's row goes in before its first score.
StoreStatus SqliteStore::putScore(int64_t tableId, const StoredScore& score) {
    StatementUse use(m_statements[kPutScore]);
    use.bindInt(1, tableId);
    use.bindInt(2, score.userId);
    use.bindInt(3, score.value);
    use.bindInt(4, score.reachedSeq);
    return use.step() == SQLITE_DONE ? StoreStatus::Ok : fail("put score");
}

StoreStatus SqliteStore::lastReachedSeq(int64_t& seq) {
    StatementUse use(m_statements[kLastSeq]);
    if (use.step() != SQLITE_ROW)
        return fail("last sequence");
    // 0 when there are no scores, through the coalesce, so the first score gets the number 1. The
    // index scores_by_seq spares max() a walk through all scores.
    seq = use.intColumn(0);
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::addGift(std::string_view serial, std::string_view content) {
    if (joinGroup() != StoreStatus::Ok)
        return StoreStatus::Error;
    StatementUse use(m_statements[kAddGift]);
    use.bindBlob(1, serial);
    use.bindBlob(2, content);
    int rc = use.step();
    // A serial that is there already keeps its content and its used mark; that is an answer, not a
    // failure, so nothing is logged.
    if (rc == SQLITE_CONSTRAINT)
        return StoreStatus::Conflict;
    return rc == SQLITE_DONE ? StoreStatus::Ok : fail("add gift");
}

StoreStatus SqliteStore::findGift(std::string_view serial, StoredGift& gift) {
    StatementUse use(m_statements[kFindGift]);
    use.bindBlob(1, serial);
    int rc = use.step();
    if (rc == SQLITE_DONE)
        return StoreStatus::NotFound;
    if (rc != SQLITE_ROW)
        return fail("find gift");
    gift.content = use.bytesColumn(0);
    gift.used = use.intColumn(1) != 0;
    return StoreStatus::Ok;
}

// The UPDATE tests and sets used in one statement, so a gift is used up at most once and keeps the
// arguments of that first use. When no row changed, findGift tells why: a known serial was used
// before and gives Conflict, an unknown one gives NotFound.
StoreStatus SqliteStore::useGift(std::string_view serial, int32_t arg0, int32_t arg1) {
    if (joinGroup() != StoreStatus::Ok)
        return StoreStatus::Error;
    {
        StatementUse use(m_statements[kUseGift]);
        use.bindBlob(1, serial);
        use.bindInt(2, arg0);
        use.bindInt(3, arg1);
        if (use.step() != SQLITE_DONE)
            return fail("use gift");
        if (sqlite3_changes(m_db) == 1)
            return StoreStatus::Ok;
    }
    StoredGift gift;
    StoreStatus status = findGift(serial, gift);
    return status == StoreStatus::Ok ? StoreStatus::Conflict : status;
}

StoreStatus SqliteStore::addChapter(int32_t id, const StoredChapter& chapter) {
    if (joinGroup() != StoreStatus::Ok)
        return StoreStatus::Error;
    StatementUse use(m_statements[kAddChapter]);
    use.bindInt(1, id);
    use.bindInt(2, chapter.chapter);
    use.bindInt(3, chapter.flag);
    use.bindInt(4, chapter.value);
    use.bindText(5, chapter.url1);
    use.bindText(6, chapter.url2);
    use.bindText(7, chapter.url3);
    int rc = use.step();
    if (rc == SQLITE_CONSTRAINT)
        return StoreStatus::Conflict;
    return rc == SQLITE_DONE ? StoreStatus::Ok : fail("add chapter");
}

// Appends in ascending order and leaves out after itself, so a caller can go on from the last
// chapter received. Of 1, 2, 5 and 9, after 2 with limit 1 gives 5. A limit of 0 gives none, and
// SQLite takes a negative one as no limit.
StoreStatus SqliteStore::chaptersAfter(int32_t id, int32_t after, int limit, std::vector<int32_t>& chapters) {
    StatementUse use(m_statements[kChaptersAfter]);
    use.bindInt(1, id);
    use.bindInt(2, after);
    use.bindInt(3, limit);
    int rc;
    while ((rc = use.step()) == SQLITE_ROW)
        chapters.push_back(static_cast<int32_t>(use.intColumn(0)));
    return rc == SQLITE_DONE ? StoreStatus::Ok : fail("list chapters");
}

StoreStatus SqliteStore::findChapter(int32_t id, int32_t chapter, StoredChapter& out) {
    StatementUse use(m_statements[kFindChapter]);
    use.bindInt(1, id);
    use.bindInt(2, chapter);
    int rc = use.step();
    if (rc == SQLITE_DONE)
        return StoreStatus::NotFound;
    if (rc != SQLITE_ROW)
        return fail("find chapter");
    out.chapter = chapter;
    out.flag = static_cast<int32_t>(use.intColumn(0));
    out.value = static_cast<int32_t>(use.intColumn(1));
    out.url1 = use.bytesColumn(2);
    out.url2 = use.bytesColumn(3);
    out.url3 = use.bytesColumn(4);
    return StoreStatus::Ok;
}

// NotFound means that no limit was set for this game, and leaves limit as it was; a limit set to
// zero is Ok with 0.
StoreStatus SqliteStore::tableLimit(int32_t gameId, int64_t& limit) {
    StatementUse use(m_statements[kTableLimit]);
    use.bindInt(1, gameId);
    int rc = use.step();
    if (rc == SQLITE_DONE)
        return StoreStatus::NotFound;
    if (rc != SQLITE_ROW)
        return fail("read table limit");
    limit = use.intColumn(0);
    return StoreStatus::Ok;
}

// Sets or replaces the number and no more: tables the game already has stay, and keepBest does not
// read it.
StoreStatus SqliteStore::setTableLimit(int32_t gameId, int64_t limit) {
    if (joinGroup() != StoreStatus::Ok)
        return StoreStatus::Error;
    StatementUse use(m_statements[kSetTableLimit]);
    use.bindInt(1, gameId);
    use.bindInt(2, limit);
    return use.step() == SQLITE_DONE ? StoreStatus::Ok : fail("set table limit");
}

} // namespace rankd
