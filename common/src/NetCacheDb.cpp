/*
 * Runs SQL on one SQLite connection that lives as long as the object. Query and Exec both go
 * through Run, which prepares, binds, steps and finalizes a single statement and leaves its error
 * text in m_strError. On failure they pass the caller's line number to LogFailure, which prints
 * that text. If the constructor could not open the file, the handle stays null and every later
 * call fails with a logged error instead of crashing.
 */
#include "NetCacheDb.h"

#include "engine/Logger.hpp"
#include "engine/RegularFile.hpp"

#include <cstdlib>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {
constexpr const char* kFileTag = "NetOper";
} // namespace

NetCacheDb::NetCacheDb(const std::string& path) {
    struct stat info {};
    // Must come before the open: SQLITE_OPEN_CREATE can make the file, and EnsureTable relies on
    // knowing whether it was there earlier.
    m_bExisted = stat(path.c_str(), &info) == 0;
    // SQLite opens whatever it is given, and reading a FIFO would stop the ranking worker for good.
    if (!engine::isRegularFileOrMissing(path)) {
        engine::logError("NetBestValue.db: '%s' is not a regular file; the ranking cache is not kept",
                         path.c_str());
        return;
    }
    if (sqlite3_open_v2(path.c_str(), &m_pDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        engine::logError("NetBestValue.db: cannot open '%s': %s", path.c_str(),
                         m_pDb != nullptr ? sqlite3_errmsg(m_pDb) : "out of memory");
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        // The message above is read from that handle, so it is logged first. The null set next is
        // what Run and the destructor see.
        sqlite3_close(m_pDb);
        m_pDb = nullptr;
    }
}

NetCacheDb::~NetCacheDb() {
    // Closing a null handle does nothing, so a failed open needs no special case.
    sqlite3_close(m_pDb);
}

void NetCacheDb::EnsureTable(const char* name, const char* createSql, int newFileLine, int countLine,
                             int createLine) {
    // A table that cannot be made is logged here, and every statement on it then fails and logs too.
    if (!m_bExisted) {
        (void)Exec(createSql, {}, newFileLine);
        return;
    }
    std::vector<Row> rows;
    const std::string count =
        std::string("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='") + name + "'";
    int tables = 0;
    if (Query(count.c_str(), {}, rows, countLine) && !rows.empty() && !rows[0].empty()) {
        tables = std::atoi(rows[0][0].c_str());
    }
    // A failed count leaves tables at 0, so creation is still tried; if the table does exist, the
    // create statement fails and is only logged.
    if (tables < 1) {
        (void)Exec(createSql, {}, createLine);
    }
}

bool NetCacheDb::Query(const char* sql, const std::vector<Param>& params, std::vector<Row>& rows, int line) {
    if (Run(sql, params, &rows)) {
        return true;
    }
    LogFailure(true, line);
    return false;
}

bool NetCacheDb::Exec(const char* sql, const std::vector<Param>& params, int line) {
    if (Run(sql, params, nullptr)) {
        return true;
    }
    LogFailure(false, line);
    return false;
}

// A null rows means the caller wants no results: returned rows are stepped over and dropped. When
// a step fails midway, the rows read before it stay in the caller's vector.
bool NetCacheDb::Run(const char* sql, const std::vector<Param>& params, std::vector<Row>* rows) {
    if (m_pDb == nullptr) {
        m_strError = "the database is not open";
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_pDb, sql, -1, &statement, nullptr) != SQLITE_OK) {
        m_strError = sqlite3_errmsg(m_pDb);
        return false;
    }
    int rc = SQLITE_OK;
    for (std::size_t i = 0; i < params.size() && rc == SQLITE_OK; ++i) {
        // SQLite numbers its placeholders from 1, the vector from 0.
        const int index = static_cast<int>(i) + 1;
        if (const int* number = std::get_if<int>(&params[i])) {
            rc = sqlite3_bind_int(statement, index, *number);
        } else {
            const std::string& text = std::get<std::string>(params[i]);
            rc = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        }
    }
    // A failed bind leaves its error in rc, so the statement is never stepped. Otherwise stepping
    // goes on until SQLITE_DONE or an error.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW && rows != nullptr) {
            Row row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // SQLite owns this text and may free it on the next step, so it is copied into the
                // row at once.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                row.emplace_back(text != nullptr ? text : "");
            }
            rows->push_back(std::move(row));
        }
    }
    const bool done = rc == SQLITE_DONE;
    if (!done) {
        // Copied before finalizing, while the connection still holds this statement's message.
        m_strError = sqlite3_errmsg(m_pDb);
    }
    sqlite3_finalize(statement);
    return done;
}

void NetCacheDb::LogFailure(bool query, int line) {
    if (line == 0) {
        engine::logError("NetBestValue.db: %s failed", query ? "a query" : "a statement");
    } else if (query) {
        engine::logError("sqlite3_get_table err, %s, %d", kFileTag, line);
    } else {
        engine::logError("sqlite3_exec err %s, %d", kFileTag, line);
    }
    engine::logError("NetBestValue.db: %s", m_strError.c_str());
}
