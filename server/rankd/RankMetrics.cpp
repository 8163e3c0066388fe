/*
 * Turns each finished request into a counted result label and keeps the store's totals as gauges.
 * The label is read back from the encoded reply, so it depends on the reply layouts. Totals are
 * refreshed at construction and then only in the wake of a request, so an idle server keeps
 * showing the last ones.
 */
#include "rankd/RankMetrics.h"

#include "netlib/ProtoRecords.h"
#include "rankd/RankService.h"

namespace rankd {
namespace {

// The result a request is counted under: the code of a one-code reply, the first code that is not 0
// among a submission's codes, 0 for a reply of rows or values.
std::string resultOf(int32_t commandId, const std::vector<char>& reply) {
    if (reply.size() <= netlib::kHeaderSize)
        return "0";
    const size_t bodySize = reply.size() - netlib::kHeaderSize;
    const char* body = reply.data() + netlib::kHeaderSize;
    if (bodySize == 1)
        return std::to_string(static_cast<int8_t>(body[0]));
    // Only this command's longer replies are scanned for codes; in others a byte that is not 0 is
    // data, not a failure.
    if (commandId == CMD_SET_MISSION_POINTS)
        for (size_t i = 0; i < bodySize; ++i)
            if (body[i] != 0)
                return std::to_string(static_cast<int8_t>(body[i]));
    return "0";
}

} // namespace

RankMetrics::RankMetrics(RankStore& store, std::function<int64_t()> openConnections)
    : m_store(store), m_openConnections(std::move(openConnections)) {
    refreshTotals();
}

void RankMetrics::request(std::string_view command, int32_t commandId, const std::vector<char>* reply,
                          double seconds) {
    std::string result = reply ? resultOf(commandId, *reply) : "refused";
    m_metrics.countRequest(command.empty() ? "unknown" : command, result, seconds);
    if (result == std::to_string(kResultServerError))
        m_metrics.countStoreError();
    if (std::chrono::steady_clock::now() - m_totalsAt >= std::chrono::milliseconds(kTotalsEveryMs))
        refreshTotals();
}

std::string RankMetrics::text() {
    m_metrics.setGauge("open_connections", "Connections open on the request port.", m_openConnections());
    return m_metrics.text();
}

void RankMetrics::refreshTotals() {
    // Stamped before the store is asked, so a failed read also waits out the full interval before
    // the next try, and the gauges keep their earlier values.
    m_totalsAt = std::chrono::steady_clock::now();
    StoreTotals totals;
    if (m_store.totals(totals) != StoreStatus::Ok)
        return;
    m_metrics.setGauge("ranking_tables", "Ranking tables in the store.", totals.tables);
    m_metrics.setGauge("players", "Players registered in the store.", totals.players);
}

} // namespace rankd
