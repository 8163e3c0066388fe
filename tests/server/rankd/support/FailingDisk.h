#pragma once

// A disk that can fail on demand, for what a real disk cannot be made to do in a test: SQLite's files
// opened while one of these lives go through it (it is the default file layer meanwhile), and it counts
// the syncs of the write-ahead log and fails them once told to. Everything else is the real disk.

struct sqlite3_vfs;

namespace rankd::testing {

class FailingDisk {
public:
    FailingDisk();
    ~FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    // Syncs of a write-ahead log so far (a commit's sync is one).
    long logSyncs() const;
    // While set, every sync fails with an I/O error and syncs nothing.
    void failSyncs(bool fail);

private:
    sqlite3_vfs* m_previous = nullptr;
};

} // namespace rankd::testing
