#include "srv/SqliteDatabase.h"

#include "srv/Log.h"

#include <sqlite3.h>

namespace srv {

sqlite3* openDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        logError("store: cannot open database %s: %s", path.c_str(),
                 db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        // SQLite usually hands out a handle even when opening fails, and it must be closed; null
        // is accepted.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    return db;
}

bool prepareDatabase(sqlite3* db, const std::string& path, const char* pragmas, const char* schema) {
    char* error = nullptr;
    if (sqlite3_exec(db, pragmas, nullptr, nullptr, &error) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, &error) != SQLITE_OK ||
        sqlite3_exec(db, schema, nullptr, nullptr, &error) != SQLITE_OK ||
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, &error) != SQLITE_OK) {
        logError("store: cannot prepare database %s: %s", path.c_str(), error ? error : "unknown error");
        sqlite3_free(error);
        return false;
    }
    return true;
}

} // namespace srv
