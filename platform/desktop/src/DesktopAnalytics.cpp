#include "platform/desktop/DesktopAnalytics.h"

#include "engine/Logger.hpp"
#include "engine/RegularFile.hpp"

#include <ctime>
#include <nlohmann/json.hpp>

namespace zelmora::platform {

DesktopAnalytics::DesktopAnalytics(std::string filePath) : m_filePath(std::move(filePath)) {}

void DesktopAnalytics::record(const std::string& event, const Fields& fields) {
    nlohmann::ordered_json line;
    line["time"] = static_cast<long long>(std::time(nullptr));
    line["event"] = event;
    for (const auto& field : fields) {
        std::visit([&line, &field](const auto& v) { line[field.first] = v; }, field.second);
    }
    // Labels are the game's own texts, but a broken byte must not stop the event from being written.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    engine::logInfo("analytics: %s", text.c_str());
    if (m_filePath.empty() || m_fileFailed) {
        return;
    }
    // Appended without blocking, and only to a regular file: a FIFO in its place must not stop the game.
    if (!engine::appendToRegularFile(m_filePath, text + "\n")) {
        m_fileFailed = true;
        engine::logError("analytics: cannot append to %s; events go to the log only", m_filePath.c_str());
    }
}

} // namespace zelmora::platform
