#include "platform/desktop/DesktopOnlineConfig.h"

#include "engine/Logger.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

namespace zelmora::platform {

DesktopOnlineConfig::DesktopOnlineConfig(std::string filePath) : m_filePath(std::move(filePath)) {}

std::optional<std::string> DesktopOnlineConfig::get(const std::string& key) {
    loadIfNeeded();
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return std::nullopt;
    }
    return found->second;
}

void DesktopOnlineConfig::loadIfNeeded() {
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    std::ifstream file(m_filePath);
    if (!file) {
        return; // no file: no online values, as when the configuration service is unreachable
    }
    const nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
    if (!document.is_object()) {
        engine::logError("online config: %s is not a JSON object of texts; no values are used",
                         m_filePath.c_str());
        return;
    }
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            m_values[key] = value.get<std::string>();
        } else {
            engine::logWarning("online config: %s in %s is not a text; skipped", key.c_str(),
                               m_filePath.c_str());
        }
    }
}

} // namespace zelmora::platform
