/*
 * Asks a recommendation server for an open state byte or for a list of apps and hands the answer
 * to callers through plain functions. Settings come from the caller or from the environment; a
 * request is encoded, sent over a connection made for that one exchange, and the reply is decoded.
 * The open state is remembered in one static record, so calls within its lifetime send nothing.
 * Listed apps are heap copies that belong to the caller, who gives them back for deletion.
 */
#include "netlib/RecommendClient.h"

#include "base/Log.h"
#include "netlib/DBTClient.h"
#include "netlib/RecommendCodec.h"

#include <cstdlib>
#include <memory>

namespace netlib {
namespace {

// A remembered answer is good for a day less one second.
constexpr std::int64_t kOpenStateLifetimeSeconds = 86399;

// One exchange on a connection of its own; true with the deciphered reply.
bool exchange(const RecommendServerSettings& settings, std::vector<char> request,
              std::unique_ptr<char[]>& reply, int& replyLength) {
    DBTClient client(settings.host.c_str(), settings.port, settings.transport);
    char* received = nullptr;
    replyLength = 0;
    if (client.SendAndRecv(request.data(), static_cast<int>(request.size()), &received, &replyLength) == 0) {
        return false;
    }
    // From here the unique_ptr owns the buffer and frees it with delete[], whichever way the
    // caller leaves.
    reply.reset(received);
    return true;
}

} // namespace

RecommendServerSettings recommendServerSettingsFromEnvironment() {
    RecommendServerSettings settings;
    settings.transport = transportSettingsFromEnvironment();
    // An unset variable and an empty one are treated alike: the host already in settings stays.
    if (const char* host = std::getenv("GLIMMERDEEP_RECOMMEND_HOST"); host != nullptr && *host != '\0') {
        settings.host = host;
    }
    if (const char* port = std::getenv("GLIMMERDEEP_RECOMMEND_PORT"); port != nullptr && *port != '\0') {
        if (!parsePort(port, settings.port)) {
            base::logWarning("GLIMMERDEEP_RECOMMEND_PORT \"%s\" is not a port from 1 to 65535; using %u",
                             port, static_cast<unsigned>(settings.port));
        }
    }
    return settings;
}

bool fetchOpenState(const RecommendServerSettings& settings, const char* packageName, float version,
                    std::uint8_t& open) {
    std::unique_ptr<char[]> reply;
    int length = 0;
    // The && fixes the order: reply and length are filled by the exchange, so decoding starts only
    // once it has succeeded.
    return exchange(settings, encodeOpenStateRequest(packageName, version), reply, length) &&
           decodeOpenStateReply(reinterpret_cast<const std::uint8_t*>(reply.get()),
                                static_cast<std::size_t>(length), open);
}

bool fetchAppList(const RecommendServerSettings& settings, const char* packageName, const char* channel,
                  std::vector<app_info>& apps) {
    std::unique_ptr<char[]> reply;
    int length = 0;
    return exchange(settings, encodeAppListRequest(packageName, channel), reply, length) &&
           decodeAppListReply(reinterpret_cast<const std::uint8_t*>(reply.get()),
                              static_cast<std::size_t>(length), apps);
}

int openStateWithMemory(OpenStateMemory& memory, std::int64_t now, const RecommendServerSettings& settings,
                        const char* packageName, float version) {
    // Zero means no query yet. After a query at 1000, calls up to 87399 get the remembered answer
    // and 87400 asks again; a clock set back also stays on the remembered answer.
    if (memory.lastQueryTime != 0 && now - memory.lastQueryTime <= kOpenStateLifetimeSeconds) {
        return memory.lastAnswer;
    }
    // Stamped before the exchange, so a failed attempt starts the waiting time too.
    memory.lastQueryTime = now;
    std::uint8_t open = 0;
    if (!fetchOpenState(settings, packageName, version, open)) {
        return 0;
    }
    memory.lastAnswer = open;
    return open;
}

} // namespace netlib

int GetOpenAppInfo(const netlib::RecommendServerSettings& settings, const char* packageName, float version) {
    // Only the main thread asks, so the memory needs no lock.
    static netlib::OpenStateMemory memory;
    return netlib::openStateWithMemory(memory, static_cast<std::int64_t>(std::time(nullptr)), settings,
                                       packageName, version);
}

int GetOpenAppInfo(const char* packageName, float version) {
    return GetOpenAppInfo(netlib::recommendServerSettingsFromEnvironment(), packageName, version);
}

// Fetches into a local vector first, so on failure it returns -1 with the list as it was; on
// success the new entries go after those already there.
int GetAppInfo(const netlib::RecommendServerSettings& settings, std::list<app_info*>& list,
               const char* packageName, const char* channel) {
    std::vector<app_info> apps;
    if (!netlib::fetchAppList(settings, packageName, channel, apps)) {
        return -1;
    }
    for (const app_info& app : apps) {
        list.push_back(new app_info(app));
    }
    return 0;
}

int GetAppInfo(std::list<app_info*>& list, const char* packageName, const char* channel) {
    return GetAppInfo(netlib::recommendServerSettingsFromEnvironment(), list, packageName, channel);
}

// Deletes the entries made by GetAppInfo and empties the list, so no dangling pointers stay in it.
void ReleaseAppList(std::list<app_info*>& list) {
    for (app_info* app : list) {
        delete app;
    }
    list.clear();
}
