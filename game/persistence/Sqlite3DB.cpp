/*
 * Wraps one SQLite database, held in a global connection that all objects of the class share.
 * initDB has to succeed first; until then g_pDB is null and statements fail without reaching
 * SQLite. Table checks, inserts, updates and reads all pass through run, which prepares, binds,
 * steps and finalizes a statement and leaves its error text in the calling object. Values travel
 * as bound parameters, while table and column names, which SQL cannot bind, must pass
 * isPlainIdentifier before they are joined into the text.
 */
#include "persistence/Sqlite3DB.h"

#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"
#include "engine/RegularFile.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <sqlite3.h>
#include <vector>

sqlite3* g_pDB = nullptr;

namespace {

using RowHandler = std::function<void(sqlite3_stmt*)>;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Splits at each comma and knows no quoting, so a value cannot contain a comma itself. "a, b ,c"
// gives a, b and c; an empty text gives one empty item, and so does the place after a trailing
// comma.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::string::size_type start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        items.push_back(trimmed(text.substr(start, comma == std::string::npos ? comma : comma - start)));
        if (comma == std::string::npos) {
            return items;
        }
        start = comma + 1;
    }
}

bool isIntegerLiteral(const std::string& text) {
    std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    // A lone minus sign is no number. The limit of 18 digits keeps std::stoll from overflowing, as
    // a long long holds any 18-digit value; longer numbers are stored as text.
    if (i == text.size() || text.size() - i > 18) {
        return false;
    }
    for (; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) {
            return false;
        }
    }
    return true;
}

bool bindAll(sqlite3_stmt* statement, const std::vector<Sqlite3DB::Value>& params) {
    // SQLite numbers its parameters from 1. A value too many makes the bind fail, while a
    // placeholder left without a value reads as NULL.
    int index = 1;
    for (const Sqlite3DB::Value& value : params) {
        int rc = SQLITE_OK;
        if (const auto* number = std::get_if<long long>(&value)) {
            rc = sqlite3_bind_int64(statement, index, *number);
        } else {
            const std::string& text = std::get<std::string>(value);
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the statement does not depend on
            // the lifetime of params.
            rc = sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            return false;
        }
        ++index;
    }
    return true;
}

// Prepares, binds and steps one statement to its end, handing every row to `onRow`. The failure text
// is kept for getErrorMsg and logged in the form the game has always used.
bool run(const char* sql, const std::vector<Sqlite3DB::Value>& params, const RowHandler& onRow,
         std::string& errorMsg) {
    if (g_pDB == nullptr) {
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in sql is compiled; text after its semicolon is ignored.
    int rc = sqlite3_prepare_v2(g_pDB, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK && !bindAll(statement, params)) {
        rc = SQLITE_RANGE;
    }
    if (rc == SQLITE_OK) {
        // A successful run leaves the loop with SQLITE_DONE, other codes are errors. The handler
        // must take what it needs from the row at once, as the next step replaces it.
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            if (onRow) {
                onRow(statement);
            }
        }
    }
    // Reached on success and failure alike, and harmless on the null left by a failed prepare. An
    // unfinalized statement would keep closeDB from closing the connection.
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        errorMsg = sqlite3_errmsg(g_pDB);
        engine::logError("sqlite3_exec err %s, %d", errorMsg.c_str(), rc);
        return false;
    }
    errorMsg.clear();
    return true;
}

} // namespace

// Accepts ASCII-style names such as nElimitOne and refuses the empty name, a leading digit,
// spaces, quotes and punctuation, so a name cannot bring further SQL with it.
bool Sqlite3DB::isPlainIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) != 0) {
        return false;
    }
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') {
            return false;
        }
    }
    return true;
}

bool Sqlite3DB::initDB(const std::string& name) {
    // The old connection goes first, so after a failed initDB no database is open, not even the
    // previous one.
    closeDB();
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + name;
    sqlite3* db = nullptr;
    // SQLite opens whatever it is given, and reading a FIFO would stop the game for good.
    if (!engine::isRegularFileOrMissing(path)) {
        engine::logError(
            "sqlite3_open err %s is not a regular file; it is left untouched and nothing is saved "
            "this run",
            path.c_str());
        return false;
    }
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // Another program may hold the file for a moment (a backup, a second copy starting): wait for it
        // rather than fail at once.
        sqlite3_busy_timeout(db, m_busyTimeoutMs);
    }
    if (rc != SQLITE_OK) {
        engine::logError("sqlite3_open err %s, %d: cannot open %s; counters and best scores are not kept "
                         "this run",
                         db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc, path.c_str());
        // SQLite usually hands back a connection even when opening fails, and it has to be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return false;
    }
    // Opening succeeds on any file; whether it is a database shows on the first read. Check it now, so
    // that a damaged file is never written to and stays for whoever wants to rescue it.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    std::string verdict;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(check, 0);
            // quick_check answers with the single row "ok" or with one row per problem; the first
            // row is enough for the decision and the log.
            if (verdict.empty() && text != nullptr) {
                verdict = reinterpret_cast<const char*>(text);
            }
        }
    }
    sqlite3_finalize(check);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        // Nothing is wrong with the file: someone else has it. Say so, rather than call it damaged.
        engine::logError("sqlite3_open err %s, %d: %s is in use by another program; counters and best scores "
                         "are not kept this run",
                         sqlite3_errmsg(db), rc, path.c_str());
        sqlite3_close(db);
        return false;
    }
    if (rc != SQLITE_DONE || verdict != "ok") {
        engine::logError("sqlite3_open err %s, %d: %s is not a sound database; it is left untouched and "
                         "nothing is saved this run",
                         rc != SQLITE_DONE ? sqlite3_errmsg(db) : verdict.c_str(), rc, path.c_str());
        sqlite3_close(db);
        return false;
    }
    // Still accepted: reads work, and later writes fail one by one in run.
    if (sqlite3_db_readonly(db, "main") == 1) {
        engine::logWarning(
            "sqlite3_open: %s is read-only; counters and best scores of this run are not saved",
            path.c_str());
    }
    // Published only after all the checks, so the other methods never see a connection that was
    // turned down.
    g_pDB = db;
    return true;
}

void Sqlite3DB::closeDB() {
    if (g_pDB != nullptr) {
        sqlite3_close(g_pDB);
        g_pDB = nullptr;
    }
}

bool Sqlite3DB::isTableExist(const std::string& name) {
    long long count = 0;
    const bool ok = run(
        "select count(type) from sqlite_master where type = 'table' and name = ?", {Value{name}},
        [&](sqlite3_stmt* row) { count = sqlite3_column_int64(row, 0); }, errorMsg);
    return ok && count > 0;
}

bool Sqlite3DB::createTable(const char* sql, const char* name) {
    // False also means that the table was already there, so it is not by itself a sign of an
    // error.
    if (g_pDB == nullptr || isTableExist(name)) {
        return false;
    }
    return run(sql, {}, nullptr, errorMsg);
}

bool Sqlite3DB::insertData(const std::string& table, const std::string& columns, const std::string& values) {
    const std::vector<std::string> names = splitList(columns);
    // An empty column list is refused here too, because splitList turns it into one empty name.
    for (const std::string& column : names) {
        if (!isPlainIdentifier(column)) {
            engine::logError("sqlite3 insert refused: '%s' is not a column name", column.c_str());
            return false;
        }
    }
    if (!isPlainIdentifier(table)) {
        engine::logError("sqlite3 insert refused: '%s' is not a table name", table.c_str());
        return false;
    }
    std::vector<Value> params;
    std::string placeholders;
    for (const std::string& value : splitList(values)) {
        // "12" is bound as the integer 12 and "1.5" as text. A number of values that differs from
        // the number of columns is left for SQLite to reject when it prepares the statement.
        params.push_back(isIntegerLiteral(value) ? Value{std::stoll(value)} : Value{value});
        placeholders += placeholders.empty() ? "?" : ",?";
    }
    const std::string sql = "insert into " + table + "(" + columns + ") values(" + placeholders + ")";
    return run(sql.c_str(), params, nullptr, errorMsg);
}

bool Sqlite3DB::moidfyData(const char* sql, std::initializer_list<Value> params) {
    return run(sql, params, nullptr, errorMsg);
}

// Counts the rows the query returns, not a number inside them: a "select count(*)" gives 1
// whatever the table holds. Failure gives -1, which keeps it apart from an empty result.
int Sqlite3DB::getDataCount(const char* sql, std::initializer_list<Value> params) {
    int rows = 0;
    return run(
               sql, params, [&](sqlite3_stmt*) { ++rows; }, errorMsg)
               ? rows
               : -1;
}

std::optional<long long> Sqlite3DB::readWideInteger(const std::string& column, const std::string& table) {
    if (!isPlainIdentifier(column) || !isPlainIdentifier(table)) {
        engine::logError("sqlite3 read refused: '%s' of '%s' is not a plain column and table", column.c_str(),
                         table.c_str());
        return std::nullopt;
    }
    const std::string sql = "select " + column + " from " + table;
    long long value = 0;
    const bool ok = run(
        sql.c_str(), {},
        [&](sqlite3_stmt* row) {
            // Each row overwrites the value, so the last one wins. A table without rows gives 0,
            // not nullopt, which is kept for a refused name or a failed query.
            for (int i = 0; i < sqlite3_column_count(row); ++i) {
                value = sqlite3_column_int64(row, i);
            }
        },
        errorMsg);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> Sqlite3DB::readInteger(const std::string& column, const std::string& table) {
    // Cleared first, so that a failed read does not leave the previous result in the member.
    m_nInteger = 0;
    const std::optional<long long> value = readWideInteger(column, table);
    if (!value.has_value()) {
        return std::nullopt;
    }
    // Saturated: the narrow read keeps the low 32 bits of a larger value, which would turn an absurd
    // stored count into a plausible-looking one.
    m_nInteger = static_cast<int>(std::clamp<long long>(*value, INT_MIN, INT_MAX));
    return m_nInteger;
}

// A failed read and a stored 0 look the same here; readInteger tells them apart.
int Sqlite3DB::getIntergerInfo(const std::string& column, const std::string& table) {
    return readInteger(column, table).value_or(0);
}

// An update that matches no row still counts as a success in moidfyData; this count, taken right
// after it, shows whether anything was written.
int Sqlite3DB::changedRows() {
    return g_pDB != nullptr ? sqlite3_changes(g_pDB) : 0;
}
