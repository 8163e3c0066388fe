/*
 * Keeps a list of recommended apps and a set of on/off switches per package and version in an
 * SQLite file. open hands out a store only once the schema is in place, and the store owns the
 * connection until it is destroyed. Each operation prepares its own short-lived Statement, binds
 * values in a chain, steps it and reads the outcome from the step code alone, since earlier
 * failures are carried along to it. Failures are logged through fail with SQLite's last message.
 */
#include "recommend/AppStore.h"

#include "srv/Log.h"
#include "srv/SqliteDatabase.h"

#include <cstdio>
#include <sqlite3.h>

namespace recommendd {
namespace {

using srv::logError;

// Runs at each open, hence IF NOT EXISTS. AUTOINCREMENT never reuses a position, so an app removed
// and added again goes to the end of the list.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS apps(
    position INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    size TEXT NOT NULL,
    describe TEXT NOT NULL,
    pic_url TEXT NOT NULL,
    app_url TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS switches(
    package TEXT NOT NULL,
    version TEXT NOT NULL,
    open INTEGER NOT NULL,
    PRIMARY KEY(package, version)) WITHOUT ROWID;
PRAGMA user_version = 1;
)sql";

// One prepared statement, finalized however the function using it ends.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        // A failed prepare leaves m_statement null, which sqlite3_finalize accepts, and m_ok
        // false, so the binds are skipped and step returns SQLITE_ERROR.
        m_ok = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_ok; }
    Statement& text(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes: callers pass temporaries, such as the
        // result of versionKey, that are gone before step runs.
        m_ok = m_ok && sqlite3_bind_text(m_statement, index, value.data(), static_cast<int>(value.size()),
                                         SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Statement& integer(int index, int value) {
        m_ok = m_ok && sqlite3_bind_int(m_statement, index, value) == SQLITE_OK;
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return m_ok ? sqlite3_step(m_statement) : SQLITE_ERROR; }
    std::string column(int index) {
        const unsigned char* value = sqlite3_column_text(m_statement, index);
        // Copied because SQLite's pointer dies with the next step or finalize. The length is asked
        // after the text, so it counts the bytes of that form; NULL becomes an empty string.
        return value ? std::string(reinterpret_cast<const char*>(value),
                                   static_cast<size_t>(sqlite3_column_bytes(m_statement, index)))
                     : std::string();
    }
    int columnInt(int index) { return sqlite3_column_int(m_statement, index); }

private:
    sqlite3_stmt* m_statement = nullptr;
    bool m_ok = false;
};

} // namespace

std::string versionKey(float version) {
    // Nine significant digits give every float back exactly.
    char text[32];
    // For example 2.0f gives "2" and 1.1f gives "1.10000002".
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(version));
    return text;
}

std::unique_ptr<AppStore> AppStore::open(const std::string& path) {
    sqlite3* db = srv::openDatabase(path);
    if (!db)
        return nullptr;
    // From here the store owns db, so a failed preparation closes it on return.
    std::unique_ptr<AppStore> store(new AppStore(db));
    if (!srv::prepareDatabase(db, path, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", kSchema))
        return nullptr;
    return store;
}

AppStore::~AppStore() {
    // sqlite3_close refuses while statements are outstanding; every Statement here is a local of
    // one call, so none is left by now.
    sqlite3_close(m_db);
}

bool AppStore::fail(const char* what) {
    logError("store: %s: %s", what, sqlite3_errmsg(m_db));
    return false;
}

bool AppStore::lookupSwitch(const std::string& package, float version, SwitchState& state) {
    // The exact version sorts before "*" only by this CASE, not by text.
    Statement query(m_db, "SELECT open FROM switches WHERE package = ?1 AND (version = ?2 OR version = '*') "
                          "ORDER BY CASE version WHEN '*' THEN 1 ELSE 0 END LIMIT 1");
    // Both rows may exist; the exact one wins and "*" serves versions without their own.
    query.text(1, package).text(2, versionKey(version));
    int rc = query.step();
    if (rc == SQLITE_ROW) {
        state = query.columnInt(0) != 0 ? SwitchState::On : SwitchState::Off;
        return true;
    }
    if (rc == SQLITE_DONE) {
        // No matching row is a valid answer, not a failure.
        state = SwitchState::Unset;
        return true;
    }
    return fail("cannot read a switch");
}

// The version is stored as given and lookupSwitch compares text, so it must be spelled as
// versionKey writes it, or be "*" for all versions: "1.1" would not match 1.1f.
bool AppStore::setSwitch(const std::string& package, const std::string& version, bool on) {
    Statement put(m_db, "INSERT INTO switches(package, version, open) VALUES(?1, ?2, ?3) "
                        "ON CONFLICT(package, version) DO UPDATE SET open = excluded.open");
    put.text(1, package).text(2, version).integer(3, on ? 1 : 0);
    return put.step() == SQLITE_DONE || fail("cannot store a switch");
}

AddResult AppStore::addApp(const netlib::RecommendedApp& app) {
    // Updating first keeps a known app's position, and so its place in the list.
    Statement update(m_db,
                     "UPDATE apps SET size = ?2, describe = ?3, pic_url = ?4, app_url = ?5 WHERE name = ?1");
    update.text(1, app.name).text(2, app.size).text(3, app.describe).text(4, app.picUrl).text(5, app.appUrl);
    if (update.step() != SQLITE_DONE) {
        fail("cannot update an app");
        return AddResult::Failed;
    }
    // SQLite counts the rows matched, even when the new values equal the old, so zero means that
    // no app has this name.
    if (sqlite3_changes(m_db) > 0)
        return AddResult::Updated;
    Statement insert(m_db,
                     "INSERT INTO apps(name, size, describe, pic_url, app_url) VALUES(?1, ?2, ?3, ?4, ?5)");
    insert.text(1, app.name).text(2, app.size).text(3, app.describe).text(4, app.picUrl).text(5, app.appUrl);
    if (insert.step() != SQLITE_DONE) {
        fail("cannot add an app");
        return AddResult::Failed;
    }
    return AddResult::Added;
}

bool AppStore::removeApp(const std::string& name, bool& removed) {
    Statement remove(m_db, "DELETE FROM apps WHERE name = ?1");
    remove.text(1, name);
    if (remove.step() != SQLITE_DONE)
        return fail("cannot remove an app");
    // Removing an unknown name succeeds with removed false; on failure removed is left untouched.
    removed = sqlite3_changes(m_db) > 0;
    return true;
}

bool AppStore::listApps(std::vector<netlib::RecommendedApp>& apps) {
    Statement query(m_db, "SELECT name, size, describe, pic_url, app_url FROM apps ORDER BY position");
    std::vector<netlib::RecommendedApp> out;
    int rc = SQLITE_ERROR;
    while ((rc = query.step()) == SQLITE_ROW)
        out.push_back({query.column(0), query.column(1), query.column(2), query.column(3), query.column(4)});
    if (rc != SQLITE_DONE)
        return fail("cannot read the apps");
    // Handed over only after SQLITE_DONE, so a read that breaks off midway leaves the caller's
    // list as it was.
    apps = std::move(out);
    return true;
}

} // namespace recommendd
