/*
 * Looks up icon bytes by name, first in an opened folder and then among pictures held in memory.
 * The folder's descriptor is kept for the object's lifetime and each lookup opens its file
 * relative to it, so a file added or replaced on disk shows up at the next request.
 */
#include "recommend/IconFolder.h"

#include "srv/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recommendd {

IconFolder::~IconFolder() {
    if (m_folder >= 0)
        close(m_folder);
}

bool IconFolder::open(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        srv::logError("icons: cannot open the folder %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // The old folder is closed only once the new one is open, so a failed call leaves the previous
    // folder in use.
    if (m_folder >= 0)
        close(m_folder);
    m_folder = fd;
    return true;
}

void IconFolder::addBuiltIn(const std::string& name, std::vector<uint8_t> bytes) {
    m_builtIn[name] = std::move(bytes);
}

bool IconFolder::find(const std::string& name, std::vector<uint8_t>& bytes) const {
    // The folder wins over a built-in of the same name. A folder entry that is refused, such as a
    // link or a file that is too large, also falls through to the built-in.
    if (m_folder >= 0 && readFromFolder(name, bytes))
        return true;
    auto builtIn = m_builtIn.find(name);
    if (builtIn == m_builtIn.end())
        return false;
    bytes = builtIn->second;
    return true;
}

bool IconFolder::readFromFolder(const std::string& name, std::vector<uint8_t>& bytes) const {
    // O_NOFOLLOW: a link is refused, wherever it points. O_NONBLOCK: a FIFO must not stall the server.
    int fd = openat(m_folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    // Asked of the open descriptor, not the name, so the check and the read concern the same file.
    // Directories and FIFOs can be opened with these flags and are dropped here.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok && static_cast<unsigned long long>(info.st_size) > kMaxIconBytes) {
        srv::logWarning("icons: %s has %lld bytes, more than the %zu served", srv::printable(name).c_str(),
                        static_cast<long long>(info.st_size), kMaxIconBytes);
        ok = false;
    }
    if (ok) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t have = 0;
        // read may return less than asked, so the loop goes on until the size from fstat is
        // reached. A file that grows meanwhile is cut at that size.
        while (have < bytes.size()) {
            ssize_t got = read(fd, bytes.data() + have, bytes.size() - have);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            have += static_cast<size_t>(got);
        }
        // A file that shrank while being read is served as it was read.
        bytes.resize(have);
    }
    close(fd);
    return ok;
}

} // namespace recommendd
