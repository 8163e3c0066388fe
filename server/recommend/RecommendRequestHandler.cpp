/*
 * Answers the two questions a client may ask: whether recommendations are shown for a package, and
 * which apps to list. The public answer method reads the command, lets answerMessage decode the
 * request, query the store and encode the reply, then records the outcome and the time taken. A
 * refusal returns false with a reason in why and leaves reply untouched.
 */
#include "recommend/RecommendRequestHandler.h"

#include "netlib/TextField.h"
#include "srv/Log.h"

#include <chrono>
#include <cstring>

namespace recommendd {
namespace {

// The client refuses replies above its limit (1 MiB by default): list only the apps that fit.
constexpr size_t kMaxReplyBytes = size_t{1} << 20;

// The room one app takes in the reply: five texts, each counted up to its first NUL plus one
// terminator. A name "Ab" with the other four empty counts 3 + 4 = 7. It must stay in step with
// encodeAppListReply, or the size limit is misjudged.
size_t entryBytes(const netlib::RecommendedApp& app) {
    size_t total = 0;
    for (const std::string* text : {&app.name, &app.size, &app.describe, &app.picUrl, &app.appUrl})
        total += std::strlen(text->c_str()) + 1;
    return total;
}

} // namespace

bool RecommendRequestHandler::answer(const uint8_t* message, size_t length, std::vector<char>& reply,
                                     std::string& why) {
    auto started = std::chrono::steady_clock::now();
    // Read here rather than in answerMessage because the metrics label needs it even when the
    // request is refused.
    const int command = netlib::recommendRequestCommand(message, length);
    bool answered = answerMessage(command, message, length, reply, why);
    if (m_metrics) {
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        m_metrics->countRequest(command == netlib::kCmdOpenState ? "open_state"
                                : command == netlib::kCmdAppList ? "app_list"
                                                                 : "unknown",
                                answered ? "0" : "refused", took.count());
    }
    return answered;
}

bool RecommendRequestHandler::answerMessage(int command, const uint8_t* message, size_t length,
                                            std::vector<char>& reply, std::string& why) {
    if (command == netlib::kCmdOpenState) {
        SOpenAppParam param;
        if (!netlib::decodeOpenStateRequest(message, length, param)) {
            why = "open-state request of " + std::to_string(length) + " bytes, not 72";
            return false;
        }
        std::string package = netlib::getText(param.szPackageName);
        SwitchState state = SwitchState::Unset;
        // A store that cannot be read says no rather than nothing: the client then simply hides the button.
        bool readable = m_store.lookupSwitch(package, param.fVersion, state);
        // An explicit switch beats the default: Off gives 0 even when m_defaultOpen is true, and
        // only Unset falls back to it. An unreadable store gives 0 whatever the default.
        bool open = readable && (state == SwitchState::On || (state == SwitchState::Unset && m_defaultOpen));
        srv::logDebug("open state of %s %s: %s", srv::printable(package).c_str(),
                      versionKey(param.fVersion).c_str(), open ? "on" : "off");
        reply = netlib::encodeOpenStateReply(open ? 1 : 0);
        return true;
    }
    if (command == netlib::kCmdAppList) {
        SAppListParam param;
        if (!netlib::decodeAppListRequest(message, length, param)) {
            why = "app-list request of " + std::to_string(length) + " bytes, not 136";
            return false;
        }
        std::vector<netlib::RecommendedApp> apps;
        // Unlike the open state, a list that cannot be read is refused. The samples below
        // therefore stand in only for a store that was read and found empty.
        if (!m_store.listApps(apps)) {
            if (m_metrics)
                m_metrics->countStoreError();
            why = "the app list cannot be read";
            return false;
        }
        if (apps.empty())
            apps = m_sampleApps;
        // The sum starts with the reply's fixed head, so the limit covers the whole message.
        size_t total = netlib::kAppListReplyHeadSize;
        for (size_t i = 0; i < apps.size(); ++i) {
            total += entryBytes(apps[i]);
            if (total > kMaxReplyBytes) {
                srv::logWarning("app list cut to its first %zu of %zu apps to fit one reply", i, apps.size());
                // App i is the first that does not fit, so i apps remain: if the third overflows,
                // i is 2 and two are sent. A total of exactly kMaxReplyBytes still passes.
                apps.resize(i);
                break;
            }
        }
        srv::logDebug("app list for %s (%s): %zu apps",
                      srv::printable(netlib::getText(param.szPackageName)).c_str(),
                      srv::printable(netlib::getText(param.szChannel)).c_str(), apps.size());
        reply = netlib::encodeAppListReply(apps);
        return true;
    }
    // A negative command means that no request head was recognised, which a wrong cipher key also
    // causes; other values are reported by number.
    why = command < 0 ? "malformed message (wrong key?): not a request head"
                      : "unknown command " + std::to_string(command);
    return false;
}

} // namespace recommendd
