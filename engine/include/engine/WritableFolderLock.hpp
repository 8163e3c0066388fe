#pragma once

#include <string>
#include <sys/types.h>

namespace engine {

/// Keeps a second copy of the game away from a writable folder that one copy already uses: both would
/// read the same counters and saved games and write over each other's at exit.
///
/// The lock is an exclusive advisory lock (flock) on "glimmerdeep.lock" in the folder, holding the
/// process number of its owner for the message a second copy shows. The system drops the lock when the
/// owner ends in any way, a crash included, so a lock file left behind never keeps the game out.
class WritableFolderLock {
public:
    enum class Result {
        Acquired,      ///< this process owns the folder until the object is destroyed
        HeldByAnother, ///< another process owns it (holderPid() tells which, when it can be read)
        Failed,        ///< the lock file cannot be made or locked (errno tells why)
    };

    WritableFolderLock() = default;
    ~WritableFolderLock();
    WritableFolderLock(const WritableFolderLock&) = delete;
    WritableFolderLock& operator=(const WritableFolderLock&) = delete;

    /// Takes the lock of `folder` (which must exist) without waiting. Only regular files are used as
    /// the lock file: a folder or FIFO of that name is Failed, never waited on.
    Result acquire(const std::string& folder);
    void release();

    /// The owner's process number after HeldByAnother; 0 when it could not be read.
    pid_t holderPid() const { return m_holder; }
    /// The lock file's path after acquire.
    const std::string& path() const { return m_path; }

    static constexpr const char* kFileName = "glimmerdeep.lock";

private:
    int m_fd = -1;
    pid_t m_holder = 0;
    std::string m_path;
};

} // namespace engine
