#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Finds and reads the game's resources and knows the writable directory. Main thread (the texture
/// loader only gets full paths resolved beforehand).
///
/// Resources: a relative file name is looked up in each search path in order (a relative search path is
/// taken inside the resource root), then in the resource root itself. The resource root defaults to the
/// environment variable GLIMMERDEEP_RESOURCE_DIR, else "assets/" under the working directory.
///
/// Writable directory: GLIMMERDEEP_WRITABLE_DIR when set, else $XDG_DATA_HOME/glimmerdeep/, else
/// ~/.local/share/glimmerdeep/; `setWritablePath` (from a command-line option) overrides both. It
/// always ends with '/', and is created on first use. With none of them there is no writable directory:
/// a program must then be given one (the desktop runner refuses to start without).
class FileUtils {
public:
    static FileUtils& getInstance();

    void setResourceRoot(const std::string& directory);
    /// Always ends with '/'.
    const std::string& getResourceRoot() const { return m_resourceRoot; }
    /// Replaces the search paths (e.g. {"CN"}); each gets a trailing '/'.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    /// The full path of an existing resource, or "" (logged at debug level) when none is found. Absolute
    /// names are returned as they are when the file exists.
    std::string fullPathForFilename(const std::string& filename) const;
    /// True when the resource (or absolute file) exists as a regular file.
    bool isFileExist(const std::string& filename) const;
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

    /// The whole file; false (logged) when it cannot be found or read.
    bool getContents(const std::string& filename, std::vector<std::uint8_t>& out) const;
    /// The whole file as text; "" when it cannot be read.
    std::string getStringFromFile(const std::string& filename) const;

    /// Writes `data` to `fullPath` through a temporary file in the same directory ("<name>.tmp.<pid>")
    /// and a rename, so that a crash leaves either the old file or the new one; the data and then the
    /// directory are synced, so that once this returns true a power cut keeps the new file. False on
    /// failure. Failures are logged once per outage of the folder: the first one with its reason, then
    /// nothing (debug level only) until a write in that folder works again, which is logged too.
    [[nodiscard]] static bool writeFileAtomically(const std::string& fullPath, const std::string& data);
    /// Removes the temporary files that writeFileAtomically leaves behind when a process dies in the
    /// middle of a save: regular files "<name>.tmp.<digits>" directly in `directory`, of any process
    /// but this one. Only safe while no other process saves into the directory (the folder lock held).
    /// Returns how many were removed.
    static int removeStaleTempFiles(const std::string& directory);
    /// Creates the directory and its parents; true when it exists afterwards.
    static bool createDirectory(const std::string& path);

    /// The writable directory, ending with '/', created when missing (a failure to create it is left to
    /// the write that needs it to report). Without any ("" from findWritablePath) it is the working
    /// directory "./", with an error logged once.
    std::string getWritablePath() const;
    /// The writable directory as configured, ending with '/', or "" when neither the override, nor
    /// GLIMMERDEEP_WRITABLE_DIR, nor XDG_DATA_HOME, nor HOME names one. Creates nothing.
    std::string findWritablePath() const;
    /// Overrides the writable directory (a '/' is appended when missing). "" returns to the default.
    void setWritablePath(const std::string& directory);

    /// Back to the defaults (tests).
    void reset();

private:
    FileUtils();

    std::string m_resourceRoot;
    std::vector<std::string> m_searchPaths;
    std::string m_writableOverride;
};

} // namespace engine
