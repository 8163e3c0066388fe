#include "engine/RegularFile.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Closes the descriptor on every way out, keeping the errno of the failure that led there.
struct Descriptor {
    int fd;
    ~Descriptor() {
        const int saved = errno;
        ::close(fd);
        errno = saved;
    }
};

} // namespace

FileReadStatus readRegularFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Error;
    const Descriptor guard{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return FileReadStatus::Error;
    if (!S_ISREG(info.st_mode))
        return FileReadStatus::NotRegular;
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        return FileReadStatus::TooLarge;
    try {
        std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t filled = 0;
        // The size is only a hint: the file may grow or shrink while it is read. Read one byte more than
        // allowed so that growth past the limit is noticed.
        while (true) {
            if (filled == bytes.size())
                bytes.resize(std::min(maxBytes + 1, bytes.size() * 2 + 4096));
            const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return FileReadStatus::Error;
            if (got == 0)
                break;
            filled += static_cast<std::size_t>(got);
            if (filled > maxBytes)
                return FileReadStatus::TooLarge;
        }
        bytes.resize(filled);
        out = std::move(bytes);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return FileReadStatus::Error;
    }
    return FileReadStatus::Ok;
}

bool appendToRegularFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const Descriptor guard{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return false;
    }
    return writeWhole(fd, text);
}

bool writeWhole(int fd, const std::string& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t put = ::write(fd, data.data() + written, data.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        written += static_cast<std::size_t>(put);
    }
    return true;
}

bool isRegularFileOrMissing(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return S_ISREG(info.st_mode);
}

std::string describeFileReadStatus(FileReadStatus status, std::size_t maxBytes) {
    switch (status) {
    case FileReadStatus::Ok:
        return "read";
    case FileReadStatus::Missing:
        return "missing";
    case FileReadStatus::NotRegular:
        return "not a regular file";
    case FileReadStatus::TooLarge:
        return "larger than " + std::to_string(maxBytes) + " bytes";
    case FileReadStatus::Error:
        break;
    }
    return std::strerror(errno);
}

} // namespace engine
