#pragma once

// A disk that can fail on demand, for what a real disk cannot be made to do in a test: SQLite's files
// opened while one of these lives go through it (it is the default file layer meanwhile), and it counts
// the syncs of the write-ahead log, fails them once told to, and tells what a database and its log
// would hold after a power cut (what was written since their last sync lost). Everything else is the
// real disk.

#include <string>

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
    // Writes to `copy` what the file at `path` (a database or its log, by the full name SQLite opened
    // it with) would hold had the power failed now; false when no such file was opened.
    bool copyAfterPowerCut(const std::string& path, const std::string& copy) const;

private:
    sqlite3_vfs* m_previous = nullptr;
};

} // namespace rankd::testing
