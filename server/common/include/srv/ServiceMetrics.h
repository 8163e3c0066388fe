#pragma once

// What a service tells a monitoring system, in the Prometheus text format: requests by command and
// result, how long answering them took (one histogram for all), errors of its store, and gauges the
// service sets (open connections, tables, players). Safe from any thread: the request thread counts,
// the metrics port's thread reads.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace srv {

class ServiceMetrics {
public:
    // The upper bounds of the latency histogram's buckets, in seconds (the last bucket is +Inf).
    static constexpr std::array<double, 12> kLatencyBounds = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005,
                                                              0.01,   0.025,   0.05,   0.1,   0.25,   1.0};

    // prefix: the first part of every name, e.g. "glimmerdeep_rankd".
    explicit ServiceMetrics(std::string prefix) : m_prefix(std::move(prefix)) {}

    // command and result must be plain words (letters, digits, '_'): they become label values.
    void countRequest(std::string_view command, std::string_view result, double seconds);
    void countStoreError();
    void setGauge(std::string_view name, std::string_view help, int64_t value);

    // The whole exposition, every family with its HELP and TYPE lines.
    std::string text() const;

private:
    std::string m_prefix;
    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, uint64_t> m_requests; // (command, result) -> count
    std::array<uint64_t, kLatencyBounds.size() + 1> m_latencyBuckets{}; // not cumulative; last is +Inf
    double m_latencySum = 0;
    uint64_t m_latencyCount = 0;
    uint64_t m_storeErrors = 0;
    std::map<std::string, std::pair<std::string, int64_t>, std::less<>> m_gauges; // name -> help, value
};

} // namespace srv
