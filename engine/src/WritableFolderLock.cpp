/*
 * Keeps a second process out of a folder by holding an exclusive flock on a file in it while m_fd
 * stays open. The kernel drops the lock when the process ends, however it ends, so a file left
 * behind blocks nobody.
 */
#include "engine/WritableFolderLock.hpp"

#include "engine/Logger.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

pid_t readPid(int fd) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0)
        return 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Zero stands for no number: "4321\n" gives 4321, while an empty file or plain text gives 0.
    return value > 0 && end != text ? static_cast<pid_t>(value) : 0;
}

} // namespace

WritableFolderLock::~WritableFolderLock() {
    release();
}

WritableFolderLock::Result WritableFolderLock::acquire(const std::string& folder) {
    release();
    m_holder = 0;
    m_path = folder.empty() || folder.back() == '/' ? folder + kFileName : folder + "/" + kFileName;
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, which would hold
    // the lock past release().
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return Result::Failed;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return Result::Failed;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        // Saved because reading the number and closing the file can both change errno.
        const int error = errno;
        if (error == EWOULDBLOCK)
            m_holder = readPid(fd);
        ::close(fd);
        errno = error;
        return error == EWOULDBLOCK ? Result::HeldByAnother : Result::Failed;
    }
    // The number is only for the message a second copy shows; the lock itself is what keeps it out.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied only once the lock is won; doing it earlier would wipe the holder's number.
    const bool named = ::ftruncate(fd, 0) == 0 &&
                       ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    if (!named)
        logWarning("WritableFolderLock: cannot write the process number into '%s'", m_path.c_str());
    m_fd = fd;
    return Result::Acquired;
}

void WritableFolderLock::release() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace engine
