#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

// The one open connection to the local database; null until Sqlite3DB::initDB succeeds, and null again
// when the file could not be used (see initDB).
extern sqlite3* g_pDB;

// Thin static operations over g_pDB. Every value reaches SQLite as a bound parameter; table and column
// names, which cannot be bound, must be plain identifiers (letters, digits, '_') or the call is refused.
// Failures are logged ("sqlite3_exec err <text>, <code>") and returned; with no connection every read
// yields 0 and every write does nothing.
class Sqlite3DB {
public:
    // A value bound to the next "?" of a statement.
    using Value = std::variant<long long, std::string>;

    // Opens (creating if missing) writable path + name. A file that is not a sound SQLite database, or
    // not a regular file at all, is reported and left exactly as it is: the connection stays closed, so
    // nothing is ever written over it. A file another program keeps locked past the busy timeout is
    // reported as "database is locked" and not opened either. A read-only file opens for reading only,
    // with a warning that nothing will be saved.
    [[nodiscard]] static bool initDB(const std::string& name);
    // How long a statement waits for a lock another connection holds before it fails (from the next
    // initDB on).
    static void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }
    static void closeDB();

    // False with no connection or when the question fails.
    static bool isTableExist(const std::string& name);
    // Executes `sql` (a statement of the program, not of outside input) when the table does not exist yet.
    [[nodiscard]] static bool createTable(const char* sql, const char* name);
    // "insert into <table>(<columns>) values(?, ...)", binding each comma-separated entry of `values`
    // (integers as integers, anything else as text).
    [[nodiscard]] static bool insertData(const std::string& table, const std::string& columns,
                                         const std::string& values);
    // Executes one statement with its "?" placeholders bound to `params`, in order.
    [[nodiscard]] static bool moidfyData(const char* sql, std::initializer_list<Value> params = {});
    // Number of rows a query returns; -1 when it fails.
    static int getDataCount(const char* sql, std::initializer_list<Value> params = {});
    // "select <column> from <table>": the integer value of the last column of the last row, 0 when no row
    // comes back or the query fails. The value is also left in m_nInteger.
    static int getIntergerInfo(const std::string& column, const std::string& table);
    // The same, telling a failed query (nullopt) from an empty table (0). A stored value beyond the int
    // range saturates.
    static std::optional<int> readInteger(const std::string& column, const std::string& table);
    // The same value as stored, 64 bits wide (m_nInteger is left alone): what a statement must compare
    // with to find a row holding a value beyond the int range.
    static std::optional<long long> readWideInteger(const std::string& column, const std::string& table);
    // Rows changed by the last successful write.
    static int changedRows();
    // SQLite's text of the last failure ("" after a success).
    static const std::string& getErrorMsg() { return errorMsg; }

    static bool isPlainIdentifier(const std::string& name);

    static inline int m_nInteger = 0;

private:
    static inline std::string errorMsg;
    static inline int m_busyTimeoutMs = 1000;
};
