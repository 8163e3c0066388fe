// Desktop analytics: each event is one log line and, when a file is set, one JSON line appended to it
// ({"time": seconds since the epoch, "event": "onEvent", "id": ..., and the event's own fields}).
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zelmora::platform {

class DesktopAnalytics {
public:
    using Value = std::variant<std::string, int, double>;
    using Fields = std::vector<std::pair<std::string, Value>>;

    // `filePath` empty: the log only.
    explicit DesktopAnalytics(std::string filePath);

    // `event` names the call ("onEvent", "onBuyItem", ...); `fields` follow it in order.
    void record(const std::string& event, const Fields& fields);

private:
    std::string m_filePath;
    bool m_fileFailed = false; // logged once; events still reach the log
};

} // namespace zelmora::platform
