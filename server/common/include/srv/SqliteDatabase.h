#pragma once

// Opening a server's SQLite database, the same for every store: one connection used by one thread at a
// time, shared with the operator commands of other processes.

#include <string>

struct sqlite3;

namespace srv {

// Opens (creating) the database at path, waiting up to five seconds for another process's write rather
// than failing at once; null, logged, when it cannot be opened.
sqlite3* openDatabase(const std::string& path);

// Runs the connection's pragmas, then the schema inside one immediate transaction, so that two
// processes opening a new database at once never each create half of it; false, logged.
[[nodiscard]] bool prepareDatabase(sqlite3* db, const std::string& path, const char* pragmas,
                                   const char* schema);

} // namespace srv
