// Online configuration on the desktop: a JSON object of texts in a file, read on first use. A missing file
// means no values; a broken one is logged and also means none; values that are not texts are skipped.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace zelmora::platform {

class DesktopOnlineConfig {
public:
    explicit DesktopOnlineConfig(std::string filePath);

    std::optional<std::string> get(const std::string& key);

private:
    void loadIfNeeded();

    std::string m_filePath;
    std::map<std::string, std::string> m_values;
    bool m_loaded = false;
};

} // namespace zelmora::platform
