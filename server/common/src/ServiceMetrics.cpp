/*
 * Counts requests, their durations and store errors, keeps named gauges, and writes them out in
 * the Prometheus text format. The counting methods, setGauge and text take the same mutex, so one
 * thread may count while another asks for the text, which shows a single state of all the numbers.
 */
#include "srv/ServiceMetrics.h"

#include <cstdio>

namespace srv {
namespace {

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

void family(std::string& out, const std::string& name, const char* type, std::string_view help) {
    out += "# HELP " + name + " " + std::string(help) + "\n# TYPE " + name + " " + type + "\n";
}

} // namespace

void ServiceMetrics::countRequest(std::string_view command, std::string_view result, double seconds) {
    // Finds the first bound not below the duration. With bounds 0.1 and 0.5, a duration of 0.1
    // goes to bucket 0, 0.3 to bucket 1 and 0.7 to bucket 2, so m_latencyBuckets needs one more
    // place than kLatencyBounds.
    size_t bucket = 0;
    while (bucket < kLatencyBounds.size() && seconds > kLatencyBounds[bucket])
        ++bucket;
    std::lock_guard lock(m_mutex);
    ++m_requests[{std::string(command), std::string(result)}];
    ++m_latencyBuckets[bucket];
    m_latencySum += seconds;
    ++m_latencyCount;
}

void ServiceMetrics::countStoreError() {
    std::lock_guard lock(m_mutex);
    ++m_storeErrors;
}

void ServiceMetrics::setGauge(std::string_view name, std::string_view help, int64_t value) {
    std::lock_guard lock(m_mutex);
    // The help text of the first call stays; later calls for the same name change the value alone.
    auto it = m_gauges.find(name);
    if (it == m_gauges.end())
        m_gauges.emplace(std::string(name), std::make_pair(std::string(help), value));
    else
        it->second.second = value;
}

std::string ServiceMetrics::text() const {
    std::lock_guard lock(m_mutex);
    std::string out;
    const std::string requests = m_prefix + "_requests_total";
    family(out, requests, "counter", "Requests by command and result: the result code, or refused.");
    // Command and result are written as they stand, so they must hold no quotes, backslashes or
    // line breaks.
    for (const auto& [key, count] : m_requests)
        out += requests + "{command=\"" + key.first + "\",result=\"" + key.second + "\"} " +
               std::to_string(count) + "\n";

    const std::string latency = m_prefix + "_request_duration_seconds";
    family(out, latency, "histogram", "Time from a whole request to its answer, store included.");
    // Stored buckets count apart, but the format wants running totals: 3, 2 and 1 are written as
    // 3, 5 and 6. The "+Inf" bucket thus equals _count.
    uint64_t cumulative = 0;
    for (size_t i = 0; i < m_latencyBuckets.size(); ++i) {
        cumulative += m_latencyBuckets[i];
        std::string bound = i < kLatencyBounds.size() ? number(kLatencyBounds[i]) : "+Inf";
        out += latency + "_bucket{le=\"" + bound + "\"} " + std::to_string(cumulative) + "\n";
    }
    out += latency + "_sum " + number(m_latencySum) + "\n";
    out += latency + "_count " + std::to_string(m_latencyCount) + "\n";

    const std::string storeErrors = m_prefix + "_store_errors_total";
    family(out, storeErrors, "counter", "Requests the store failed (answered with the server-error code).");
    out += storeErrors + " " + std::to_string(m_storeErrors) + "\n";

    for (const auto& [name, gauge] : m_gauges) {
        const std::string full = m_prefix + "_" + name;
        family(out, full, "gauge", gauge.first);
        out += full + " " + std::to_string(gauge.second) + "\n";
    }
    return out;
}

} // namespace srv
