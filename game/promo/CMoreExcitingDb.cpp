// The icon cache of the more-games page: one SQLite table of the listed apps and their stored icons.
#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"
#include "promo/CMoreExcitingScene.h"

#include <cstring>
#include <sqlite3.h>

namespace {

// Copies text into a fixed field, cut to its capacity less the terminating NUL.
template <std::size_t N> void copyField(char (&field)[N], const char* text) {
    // Zeroing the whole field first guarantees the final NUL, as strncpy adds none when the text
    // fills all N - 1 bytes. With N = 32, a text of 40 bytes keeps its first 31; a null text,
    // which is how an SQL NULL arrives, leaves the field empty.
    std::memset(field, 0, N);
    if (text != nullptr) {
        std::strncpy(field, text, N - 1);
    }
}

bool closeDb(sqlite3* db) {
    if (sqlite3_close(db) != SQLITE_OK) {
        engine::logError("sqlite3_close err, %s, %d", __FILE__, __LINE__);
        return false;
    }
    return true;
}

} // namespace

int CMoreExcitingLayer::ReadRecommentFromDb(const std::string& dbPath, const std::string& table) {
    sqlite3* db = nullptr;
    if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK) {
        engine::logError("sqlite3_open err, %s, %d", __FILE__, __LINE__);
        // A failed sqlite3_open usually still hands back a handle, which has to be closed; closing
        // null does nothing.
        sqlite3_close(db);
        return -1;
    }
    // The table name is ours, never from outside; it is quoted all the same.
    char* sql = sqlite3_mprintf("select * from \"%w\"", table.c_str());
    char** rows = nullptr;
    int rowCount = 0;
    int columnCount = 0;
    const int rc = sqlite3_get_table(db, sql, &rows, &rowCount, &columnCount, nullptr);
    sqlite3_free(sql);
    if (rc != SQLITE_OK) {
        engine::logError("sqlite3_get_table err, %s, %d", __FILE__, __LINE__);
        closeDb(db);
        return -1;
    }
    if (rowCount == 0) {
        engine::logInfo("sqlite3_get_table have no data");
    }
    // Row 0 of the result holds the column names, so records start at 1; with six columns, row 2
    // begins at rows[12]. Columns are read by position, so their order in prepareCache's CREATE
    // TABLE matters here.
    for (int row = 1; row <= rowCount && columnCount >= 6; ++row) {
        char** column = rows + static_cast<std::ptrdiff_t>(row) * columnCount;
        auto* record = new CCommendApp();
        copyField(record->AppName, column[0]);
        copyField(record->AppSize, column[1]);
        copyField(record->AppDescribe, column[2]);
        copyField(record->PicUrl, column[3]);
        copyField(record->AppUrl, column[4]);
        copyField(record->LocalPicName, column[5]);
        // commendList owns the record until ReleaseCommendList; reading again without that call
        // would append a second set.
        commendList.push_back(record);
    }
    sqlite3_free_table(rows);
    return closeDb(db) ? 0 : -1;
}

int CMoreExcitingLayer::UpdateDb(const std::string& dbPath, const app_info& app,
                                 const std::string& localPicName) {
    sqlite3* db = nullptr;
    if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK) {
        engine::logError("sqlite3_open err, %s, %d", __FILE__, __LINE__);
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* statement = nullptr;
    // AppName is the primary key, so a row with the same name is replaced and its old icon address
    // goes with it.
    const char* sql = "INSERT OR REPLACE INTO RecommendApp (AppName, AppSize, AppDescribe, PicUrl, AppUrl, "
                      "LocalPicName) VALUES (?, ?, ?, ?, ?, ?);";
    // Once a step fails, ok stays false and short-circuiting skips the remaining binds and the
    // execution, so a statement that was not prepared is never used.
    bool ok = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
    // Each field is bound up to its NUL within its capacity, whatever arrived.
    const auto bind = [&](int index, const char* field, std::size_t capacity) {
        ok = ok && sqlite3_bind_text(statement, index, field, static_cast<int>(strnlen(field, capacity)),
                                     SQLITE_TRANSIENT) == SQLITE_OK;
    };
    bind(1, app.AppName, sizeof app.AppName);
    bind(2, app.AppSize, sizeof app.AppSize);
    bind(3, app.AppDescribe, sizeof app.AppDescribe);
    bind(4, app.PicUrl, sizeof app.PicUrl);
    bind(5, app.AppUrl, sizeof app.AppUrl);
    bind(6, localPicName.c_str(), localPicName.size());
    ok = ok && sqlite3_step(statement) == SQLITE_DONE;
    if (!ok) {
        engine::logError("sqlite3_exec err, %s, %d: %s", __FILE__, __LINE__, sqlite3_errmsg(db));
    }
    // The statement is finalized before closing because sqlite3_close refuses a connection that
    // still has one; finalizing null is harmless.
    sqlite3_finalize(statement);
    // closeDb stands first so that the connection is closed even when ok is already false.
    return closeDb(db) && ok ? 0 : -1;
}

bool CMoreExcitingLayer::prepareCache() {
    const std::string path = cachePath();
    // The table is created only together with a new file; an existing file is taken as it is.
    if (engine::FileUtils::getInstance().isFileExist(path)) {
        return true;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        engine::logError("sqlite3_open err %s, %d", __FILE__, __LINE__);
        sqlite3_close(db);
        return false;
    }
    char* sql =
        sqlite3_mprintf("CREATE TABLE `%s` (`AppName` TEXT,`AppSize` TEXT, `AppDescribe` TEXT, `PicUrl` "
                        "TEXT, `AppUrl` TEXT, `LocalPicName` TEXT, PRIMARY KEY(AppName));",
                        kCacheTable);
    const bool created = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_free(sql);
    if (!created) {
        engine::logError("sqlite3_exec err %s, %d", __FILE__, __LINE__);
    }
    return closeDb(db) && created;
}

const CCommendApp* CMoreExcitingLayer::FindCommendAppBy(const app_info& app) const {
    for (const CCommendApp* record : commendList) {
        // The record's name ends in a NUL, and the bound keeps app.AppName from being read beyond
        // its field if it has none.
        if (std::strncmp(record->AppName, app.AppName, sizeof app.AppName) == 0) {
            return record;
        }
    }
    return nullptr;
}

void CMoreExcitingLayer::ReleaseCommendList() {
    for (CCommendApp* record : commendList) {
        delete record;
    }
    // Emptied so that a second call or a later search meets no deleted record.
    commendList.clear();
}
