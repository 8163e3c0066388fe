/*
 * Answers key lookups from a map that the first get() fills from the JSON file. The file is read
 * at most once per object, so later edits to it are not seen until a new object is made.
 */
#include "platform/desktop/DesktopOnlineConfig.h"

#include "engine/Logger.hpp"
#include "engine/RegularFile.hpp"

#include <nlohmann/json.hpp>

namespace zelmora::platform {

namespace {
// A few dozen texts; anything larger is not a file of ours.
constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;
} // namespace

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
    // Set before the read, so a missing or broken file is tried and logged once and not again at
    // every lookup.
    m_loaded = true;
    std::string text;
    const engine::FileReadStatus status = engine::readRegularFile(m_filePath, text, kMaxFileBytes);
    if (status == engine::FileReadStatus::Missing) {
        return; // no file: no online values, as when the configuration service is unreachable
    }
    if (status != engine::FileReadStatus::Ok) {
        engine::logError("online config: %s cannot be read (%s); no values are used", m_filePath.c_str(),
                         engine::describeFileReadStatus(status, kMaxFileBytes).c_str());
        return;
    }
    // With exceptions off, a syntax error yields a discarded value, which is not an object, so the
    // check below catches broken JSON and wrong top-level types alike.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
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
