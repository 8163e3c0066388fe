#pragma once

#include <cstddef>
#include <string>

namespace engine {

/// How reading a file ended.
enum class FileReadStatus {
    Ok,
    Missing,    ///< nothing of that name
    NotRegular, ///< a folder, a FIFO, a device or a socket: never read
    TooLarge,   ///< longer than the caller allows; nothing is returned
    Error,      ///< it exists but cannot be opened or read (errno tells why)
};

/// Reads a whole regular file of at most `maxBytes`. Only regular files are read: the name is opened
/// without blocking (a FIFO would otherwise stop the process in open()) and checked before a byte is
/// read, so a folder, a FIFO or a device in a file's place is refused instead of hanging or throwing.
/// `out` holds the bytes on Ok and is empty otherwise. Never throws.
FileReadStatus readRegularFile(const std::string& path, std::string& out, std::size_t maxBytes);

/// Appends `text` to the file, creating it when missing; false when something other than a regular
/// file stands in its place or the write fails. Opened without blocking, as above.
bool appendToRegularFile(const std::string& path, const std::string& text);

/// Writes all of `data` to an open descriptor, resuming after interruptions and short writes; false with
/// errno set when the system refuses.
[[nodiscard]] bool writeWhole(int fd, const std::string& data);

/// True when nothing of that name exists (or can exist: a path through a plain file) or it is a regular file
/// (symbolic links followed): what a file that a library opens by itself (SQLite) must be before it is handed
/// the name.
bool isRegularFileOrMissing(const std::string& path);

/// A few words for a log line ("not a regular file", "larger than 1048576 bytes", ...).
std::string describeFileReadStatus(FileReadStatus status, std::size_t maxBytes);

} // namespace engine
