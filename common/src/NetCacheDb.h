// One connection to the ranking service's own cache database, opened for one step of the worker and
// closed when the object goes. Every value from outside reaches SQLite as a bound parameter.
//
// Failures are logged as the service has always logged them, "sqlite3_get_table err, NetOper, LINE"
// for queries and "sqlite3_exec err NetOper, LINE" for statements, followed by SQLite's own message.
#pragma once

#include <string>
#include <variant>
#include <vector>

struct sqlite3;

class NetCacheDb {
public:
    using Param = std::variant<int, std::string>;
    using Row = std::vector<std::string>; // every column as text; NULL as ""

    explicit NetCacheDb(const std::string& path);
    ~NetCacheDb();
    NetCacheDb(const NetCacheDb&) = delete;
    NetCacheDb& operator=(const NetCacheDb&) = delete;

    // Whether the file was there before this connection opened it.
    bool Existed() const { return m_bExisted; }

    // Creates the table unless it exists. A new file gets the table at once (failure logged with
    // newFileLine); otherwise the tables of that name are counted (countLine; a failure counts as no
    // table) and the table is created when there is none (createLine).
    void EnsureTable(const char* name, const char* createSql, int newFileLine, int countLine, int createLine);

    // A query: rows appended; false (logged with line) on failure. Line 0: a failure without a line of
    // its own in the log.
    [[nodiscard]] bool Query(const char* sql, const std::vector<Param>& params, std::vector<Row>& rows,
                             int line);
    // A statement; false (logged with line) on failure.
    [[nodiscard]] bool Exec(const char* sql, const std::vector<Param>& params, int line);

private:
    [[nodiscard]] bool Run(const char* sql, const std::vector<Param>& params, std::vector<Row>* rows);
    void LogFailure(bool query, int line);

    sqlite3* m_pDb = nullptr;
    bool m_bExisted = false;
    std::string m_strError;
};
