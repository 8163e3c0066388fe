/*
 * Keeps one server process to one database file by holding an exclusive flock on it. Closing the
 * descriptor in m_fd gives the lock up; a negative m_fd means nothing is held.
 */
#include "srv/DatabaseLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace srv {

DatabaseLock::~DatabaseLock() {
    if (m_fd >= 0)
        close(m_fd);
}

DatabaseLock& DatabaseLock::operator=(DatabaseLock&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = other.m_fd;
        // Otherwise both objects would close the same descriptor number, which may belong to
        // another file by then.
        other.m_fd = -1;
    }
    return *this;
}

bool DatabaseLock::take(const std::string& path, std::string& error) {
    if (path == ":memory:")
        return true; // a database of this process alone
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open the database " + path + ": " + std::strerror(errno);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK
                    ? "the database " + path + " is served by another process already; only one server may " +
                          "serve one database file (several servers share a Redis store instead)"
                    : "cannot lock the database " + path + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    // The old lock goes only once the new one is held, so a failed call leaves it in place.
    if (m_fd >= 0)
        close(m_fd);
    m_fd = fd;
    return true;
}

} // namespace srv
