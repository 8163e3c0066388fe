#pragma once

// The ranking server's metrics: every request by command name and result, its latency, the store's
// failures, the connections open and the store's tables and players. Fed on the request thread after
// each request; read by the metrics port's thread (srv::ServiceMetrics is safe for that). The totals
// are asked of the store at most every kTotalsEveryMs, after a request, so that the metrics port never
// touches the store itself (the store is the request thread's alone); the open connections are read
// when the metrics are, through a callback that must be safe from that thread.

#include "rankd/RankStore.h"
#include "srv/ServiceMetrics.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rankd {

class RankMetrics {
public:
    static constexpr int kTotalsEveryMs = 5000;

    // openConnections: called on the metrics port's thread.
    RankMetrics(RankStore& store, std::function<int64_t()> openConnections);

    // One request: its command id, the command's name (empty when the protocol has no such command),
    // and its reply message (header and body), or none when it was refused.
    void request(std::string_view command, int32_t commandId, const std::vector<char>* reply, double seconds);

    std::string text();

private:
    void refreshTotals();

    RankStore& m_store;
    std::function<int64_t()> m_openConnections;
    srv::ServiceMetrics m_metrics{"glimmerdeep_rankd"};
    std::chrono::steady_clock::time_point m_totalsAt{};
};

} // namespace rankd
