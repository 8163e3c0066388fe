#pragma once

// What the attack and soak measurements of the servers share: the tally of an honest client, the
// request a slow peer never finishes, and their knobs.

#include "netlib/Frame.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

namespace bench_server {

// What an honest client saw.
struct Tally {
    long tried = 0;
    long answered = 0;
    std::vector<float> latencyMs; // of the answered ones
    void add(const Tally& other) {
        tried += other.tried;
        answered += other.answered;
        latencyMs.insert(latencyMs.end(), other.latencyMs.begin(), other.latencyMs.end());
    }
    // One exchange: exchange() says whether it was answered.
    template <typename Exchange> void time(const Exchange& exchange) {
        auto start = std::chrono::steady_clock::now();
        ++tried;
        if (exchange()) {
            ++answered;
            latencyMs.push_back(
                std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    double share() const { return tried ? static_cast<double>(answered) / static_cast<double>(tried) : 0; }
    double percentileMs(double p) {
        if (latencyMs.empty())
            return 0;
        size_t at =
            std::min(latencyMs.size() - 1, static_cast<size_t>(p * static_cast<double>(latencyMs.size())));
        std::nth_element(latencyMs.begin(), latencyMs.begin() + static_cast<std::ptrdiff_t>(at),
                         latencyMs.end());
        return latencyMs[at];
    }
};

// A request that never ends: a frame announcing 60,000 bytes, then zeros.
inline std::vector<uint8_t> endlessRequest() {
    std::vector<uint8_t> bytes(4);
    netlib::encodeFramePrefix(60000, bytes.data());
    bytes.resize(400, 0);
    return bytes;
}

// A whole number of seconds from the environment, or the fallback.
inline int secondsFrom(const char* variable, int fallback) {
    const char* text = std::getenv(variable);
    int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

// Our descriptor limit raised to the hard one: thousands of peers each need one.
inline void raiseDescriptorLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace bench_server
