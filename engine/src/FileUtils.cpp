#include "engine/FileUtils.hpp"

#include "engine/Logger.hpp"
#include "engine/RegularFile.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Resources are pictures, sounds and texts of a few megabytes at most.
constexpr std::size_t kMaxContentBytes = std::size_t(128) << 20;

std::string defaultResourceRoot() {
    const char* env = std::getenv("GLIMMERDEEP_RESOURCE_DIR");
    if (env != nullptr && *env != '\0')
        return withSlash(env);
    return "assets/";
}

} // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils* utils = new FileUtils();
    return *utils;
}

FileUtils::FileUtils() {
    reset();
}

void FileUtils::reset() {
    m_resourceRoot = defaultResourceRoot();
    m_searchPaths.clear();
    m_writableOverride.clear();
}

void FileUtils::setResourceRoot(const std::string& directory) {
    m_resourceRoot = directory.empty() ? defaultResourceRoot() : withSlash(directory);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths.clear();
    for (const std::string& path : paths)
        addSearchPath(path);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (path.empty())
        return;
    const std::string normalised = withSlash(path);
    if (front)
        m_searchPaths.insert(m_searchPaths.begin(), normalised);
    else
        m_searchPaths.push_back(normalised);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty())
        return {};
    if (isAbsolutePath(filename))
        return isRegularFile(filename) ? filename : std::string();
    for (const std::string& searchPath : m_searchPaths) {
        const std::string base = isAbsolutePath(searchPath) ? searchPath : m_resourceRoot + searchPath;
        std::string candidate = base + filename;
        if (isRegularFile(candidate))
            return candidate;
    }
    std::string candidate = m_resourceRoot + filename;
    if (isRegularFile(candidate))
        return candidate;
    logDebug("FileUtils: '%s' not found under %s (search paths: %zu)", filename.c_str(),
             m_resourceRoot.c_str(), m_searchPaths.size());
    return {};
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::getContents(const std::string& filename, std::vector<std::uint8_t>& out) const {
    out.clear();
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        logError("FileUtils: cannot find '%s'", filename.c_str());
        return false;
    }
    std::string bytes;
    const FileReadStatus status = readRegularFile(path, bytes, kMaxContentBytes);
    if (status != FileReadStatus::Ok) {
        logError("FileUtils: cannot read '%s': %s", path.c_str(),
                 describeFileReadStatus(status, kMaxContentBytes).c_str());
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::vector<std::uint8_t> data;
    if (!getContents(filename, data))
        return {};
    return {data.begin(), data.end()};
}

namespace {

// A rename is an entry in the directory: only syncing the directory makes it survive a power cut.
bool syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some file systems cannot sync a directory at all (EINVAL); there is nothing more to do on them.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

constexpr const char* kTempInfix = ".tmp.";

// A folder that cannot be written to (read-only, full, gone) makes every later save into it fail as well,
// and some files are saved many times a session. So an outage is told once: its first failure, with the
// reason, and the first write that works again; the failures in between go to the debug log. Kept under
// a lock: the settings are also saved from the ranking worker's thread.
class WriteOutages {
public:
    // True when writes in `folder` worked until now.
    bool startFailing(const std::string& folder) {
        std::lock_guard lock(m_mutex);
        return m_failing.insert(folder).second;
    }
    // True when writes in `folder` failed until now.
    bool stopFailing(const std::string& folder) {
        std::lock_guard lock(m_mutex);
        return m_failing.erase(folder) != 0;
    }

private:
    std::mutex m_mutex;
    std::set<std::string> m_failing;
};

WriteOutages& writeOutages() {
    static WriteOutages* outages = new WriteOutages();
    return *outages;
}

std::string folderName(const std::string& directory) {
    return directory.empty() ? "." : directory;
}

void reportWriteFailure(const std::string& directory, const std::string& path, const std::string& why) {
    if (writeOutages().startFailing(folderName(directory)))
        logError("FileUtils: cannot write '%s' (%s); further failed writes in '%s' are not logged until one "
                 "works again",
                 path.c_str(), why.c_str(), folderName(directory).c_str());
    else
        logDebug("FileUtils: cannot write '%s' (%s)", path.c_str(), why.c_str());
}

void reportWriteSuccess(const std::string& directory, const std::string& path) {
    if (writeOutages().stopFailing(folderName(directory)))
        logInfo("FileUtils: writes in '%s' work again ('%s' is written)", folderName(directory).c_str(),
                path.c_str());
}

// Creates the directory and its parents without logging; false with the reason when it does not exist
// afterwards.
bool makeDirectory(const std::string& path, std::string& why) {
    std::error_code ec;
    // Mostly asked of a folder that is there: one look then.
    if (fs::is_directory(path, ec))
        return true;
    fs::create_directories(path, ec);
    if (fs::is_directory(path, ec))
        return true;
    why = "cannot create the folder '" + path + "': " + (ec ? ec.message() : "not a folder");
    return false;
}

// Creates the temporary file `temp` for a save into `directory` anew, never opening an existing one, so
// that a FIFO or a link in its place is not written through. The game saves several files at the end of
// every game, so the usual case costs one call: the folder is made only when it is missing, and a file in
// the way removed only when there is one. -1 with the reason when it cannot be created.
int createTempFile(const std::string& temp, const std::string& directory, std::string& why) {
    const auto create = [&] { return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644); };
    int fd = create();
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR) && !directory.empty()) {
        if (!makeDirectory(directory, why))
            return -1;
        fd = create();
    }
    if (fd < 0 && errno == EEXIST) {
        // A file of that name can only be the leftover of an earlier process that had our number.
        ::unlink(temp.c_str());
        fd = create();
    }
    if (fd < 0)
        why = "cannot create '" + temp + "': " + std::strerror(errno);
    return fd;
}

} // namespace

bool FileUtils::writeFileAtomically(const std::string& fullPath, const std::string& data) {
    const fs::path target(fullPath);
    const std::string directory = target.parent_path().string();
    const auto failed = [&](const std::string& why) {
        reportWriteFailure(directory, fullPath, why);
        return false;
    };
    std::string why;
    const std::string temp = fullPath + kTempInfix + std::to_string(::getpid());
    const int fd = createTempFile(temp, directory, why);
    if (fd < 0)
        return failed(why);
    bool ok = writeWhole(fd, data);
    // The data must be on disk before the rename makes it the file, or a crash could leave it empty.
    ok = ok && ::fsync(fd) == 0;
    const int writeError = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        return failed("cannot write '" + temp + "': " + std::strerror(writeError));
    }
    if (std::rename(temp.c_str(), fullPath.c_str()) != 0) {
        why = std::string("cannot replace it: ") + std::strerror(errno);
        ::unlink(temp.c_str());
        return failed(why);
    }
    if (!syncDirectory(directory))
        return failed(std::string("it is written but its folder cannot be synced (") + std::strerror(errno) +
                      "), so a power cut may lose it");
    reportWriteSuccess(directory, fullPath);
    return true;
}

int FileUtils::removeStaleTempFiles(const std::string& directory) {
    const std::string ours = kTempInfix + std::to_string(::getpid());
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto at = name.rfind(kTempInfix);
        if (at == std::string::npos || at == 0)
            continue;
        const std::string number = name.substr(at + std::strlen(kTempInfix));
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
            name.compare(at, std::string::npos, ours) == 0)
            continue;
        std::error_code kind;
        if (!it->is_regular_file(kind) || it->is_symlink(kind))
            continue;
        if (::unlink(it->path().c_str()) == 0) {
            logInfo("FileUtils: removed '%s', left by a save that was cut short", it->path().c_str());
            ++removed;
        } else {
            logWarning("FileUtils: cannot remove the leftover '%s': %s", it->path().c_str(),
                       std::strerror(errno));
        }
    }
    return removed;
}

bool FileUtils::createDirectory(const std::string& path) {
    std::string why;
    if (makeDirectory(path, why))
        return true;
    logError("FileUtils: %s", why.c_str());
    return false;
}

std::string FileUtils::findWritablePath() const {
    if (!m_writableOverride.empty())
        return m_writableOverride;
    const char* env = std::getenv("GLIMMERDEEP_WRITABLE_DIR");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (env != nullptr && *env != '\0')
        return withSlash(env);
    if (xdg != nullptr && *xdg == '/')
        return withSlash(xdg) + "glimmerdeep/";
    if (home != nullptr && *home != '\0')
        return withSlash(home) + ".local/share/glimmerdeep/";
    return {};
}

std::string FileUtils::getWritablePath() const {
    std::string path = findWritablePath();
    if (path.empty()) {
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
            logError("FileUtils: neither HOME nor XDG_DATA_HOME is set and no writable folder was given; "
                     "files go to the working directory");
        path = "./";
    }
    // Made without a word: this runs before every save into the folder, and a folder that cannot be made
    // is told by the write or the open that needs it.
    std::string unused;
    makeDirectory(path, unused);
    return path;
}

void FileUtils::setWritablePath(const std::string& directory) {
    m_writableOverride = withSlash(directory);
}

} // namespace engine
