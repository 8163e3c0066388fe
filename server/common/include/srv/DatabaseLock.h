#pragma once

// One serving process per database file. The server keeps state beside its database (the rankings in
// memory, the last sequence number), so a second server on the same file would answer from stale
// state and hand out sequence numbers twice. The lock is an flock(2) on the database file itself, held
// for the process's life: it follows the file through any path or link, the kernel drops it when the
// process dies however it dies, and it leaves SQLite's own (fcntl) locks alone, so that operator
// commands may still write to the file while the server runs.

#include <string>

namespace srv {

class DatabaseLock {
public:
    DatabaseLock() = default;
    ~DatabaseLock();
    DatabaseLock(DatabaseLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    DatabaseLock& operator=(DatabaseLock&& other) noexcept;
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    // Takes the lock on the file at path (creating it empty when missing, which SQLite takes for a new
    // database; ":memory:" needs no lock). False, with a message for the operator in `error`, when another
    // process holds it or the file cannot be opened. Must be held until the database is closed: closing our
    // descriptor of the file earlier would also drop SQLite's locks on it.
    bool take(const std::string& path, std::string& error);
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace srv
