// The game's two questions to the recommendation service, each one blocking exchange over a DBTClient
// of its own (connect and transfer time-outs of the transport settings). Called on the main thread.
#pragma once

#include "netlib/NetSettings.h"
#include "netlib/RecommendRecords.h"

#include <cstdint>
#include <ctime>
#include <list>
#include <string>
#include <vector>

namespace netlib {

struct RecommendServerSettings {
    std::string host = "127.0.0.1"; // a dotted IPv4 address or a host name
    std::uint16_t port = 6505;
    TransportSettings transport;
};

// The defaults with the transport settings of the environment (NetSettings.h), overridden by
// GLIMMERDEEP_RECOMMEND_HOST and GLIMMERDEEP_RECOMMEND_PORT where set.
RecommendServerSettings recommendServerSettingsFromEnvironment();

// One open-state exchange: true with the service's answer byte, false when no well-formed answer came.
bool fetchOpenState(const RecommendServerSettings& settings, const char* packageName, float version,
                    std::uint8_t& open);
// One app-list exchange: true with the apps appended in answer order, false when it failed or the
// answer had the wrong code.
bool fetchAppList(const RecommendServerSettings& settings, const char* packageName, const char* channel,
                  std::vector<app_info>& apps);

// What GetOpenAppInfo remembers for a day: when it last asked (seconds since the epoch, 0 = never) and
// the last answer it got.
struct OpenStateMemory {
    std::int64_t lastQueryTime = 0;
    std::uint8_t lastAnswer = 0;
};

// GetOpenAppInfo with its memory and clock passed in: within 86399 seconds of the last query the
// remembered answer; otherwise the time is recorded first (so that a failure is not retried within the
// day) and the service asked: its answer is remembered and returned, a failure returns 0 and keeps
// the old answer.
int openStateWithMemory(OpenStateMemory& memory, std::int64_t now, const RecommendServerSettings& settings,
                        const char* packageName, float version);

} // namespace netlib

// Non-zero when recommendations are on for this app and version; 0 when they are off or no answer
// came. Asks the service at most once a day per process (process-wide memory, main thread only).
int GetOpenAppInfo(const netlib::RecommendServerSettings& settings, const char* packageName, float version);
// The same with the settings of the environment.
int GetOpenAppInfo(const char* packageName, float version);

// 0 with the recommended apps appended to list (new records owned by the list, see ReleaseAppList); -1
// when the request fails or the answer has the wrong code.
int GetAppInfo(const netlib::RecommendServerSettings& settings, std::list<app_info*>& list,
               const char* packageName, const char* channel);
int GetAppInfo(std::list<app_info*>& list, const char* packageName, const char* channel);

// Frees every record and empties the list.
void ReleaseAppList(std::list<app_info*>& list);
