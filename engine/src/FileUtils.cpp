#include "engine/FileUtils.hpp"

#include "engine/Logger.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logError("FileUtils: cannot open '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        logError("FileUtils: error reading '%s'", path.c_str());
        out.clear();
        return false;
    }
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::vector<std::uint8_t> data;
    if (!getContents(filename, data))
        return {};
    return {data.begin(), data.end()};
}

bool FileUtils::writeFileAtomically(const std::string& fullPath, const std::string& data) {
    const fs::path target(fullPath);
    if (target.has_parent_path() && !createDirectory(target.parent_path().string()))
        return false;
    const std::string temp = fullPath + ".tmp." + std::to_string(::getpid());
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr) {
        logError("FileUtils: cannot create '%s': %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    ok = std::fflush(file) == 0 && ok;
    // The data must be on disk before the rename makes it the file, or a crash could leave it empty.
    ok = ::fsync(::fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        logError("FileUtils: cannot write '%s': %s", temp.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), fullPath.c_str()) != 0) {
        logError("FileUtils: cannot replace '%s': %s", fullPath.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool FileUtils::createDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (fs::is_directory(path, ec))
        return true;
    logError("FileUtils: cannot create the directory '%s': %s", path.c_str(), ec.message().c_str());
    return false;
}

std::string FileUtils::getWritablePath() const {
    std::string path = m_writableOverride;
    if (path.empty()) {
        const char* env = std::getenv("GLIMMERDEEP_WRITABLE_DIR");
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (env != nullptr && *env != '\0')
            path = withSlash(env);
        else if (xdg != nullptr && *xdg == '/')
            path = withSlash(xdg) + "glimmerdeep/";
        else if (home != nullptr && *home != '\0')
            path = withSlash(home) + ".local/share/glimmerdeep/";
        else
            path = "./";
    }
    createDirectory(path);
    return path;
}

void FileUtils::setWritablePath(const std::string& directory) {
    m_writableOverride = withSlash(directory);
}

} // namespace engine
