#pragma once

// The icon pictures the HTTP server hands out: regular files directly inside one folder, and the
// built-in pictures of the sample apps for names the folder does not have.
//
// The folder is opened once and every name is opened relative to it, without following a symbolic
// link, so that neither "..", nor a link, nor the folder being renamed meanwhile can lead outside it.
// Names reach here already checked by iconNameFromTarget.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace recommendd {

// Larger files are not served: each answer is held in memory while it is written.
inline constexpr size_t kMaxIconBytes = size_t{8} << 20;

class IconFolder {
public:
    IconFolder() = default;
    ~IconFolder();
    IconFolder(const IconFolder&) = delete;
    IconFolder& operator=(const IconFolder&) = delete;

    // False (logged) when the folder cannot be opened. Without a folder only built-ins are served.
    bool open(const std::string& path);
    void addBuiltIn(const std::string& name, std::vector<uint8_t> bytes);

    // True with the picture's bytes when the name is a servable file of the folder or a built-in.
    bool find(const std::string& name, std::vector<uint8_t>& bytes) const;

private:
    bool readFromFolder(const std::string& name, std::vector<uint8_t>& bytes) const;

    int m_folder = -1;
    std::map<std::string, std::vector<uint8_t>> m_builtIn;
};

} // namespace recommendd
