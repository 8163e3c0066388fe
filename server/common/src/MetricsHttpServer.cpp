/*
 * Serves the metrics text over HTTP on a thread of its own, one request to a connection. The loop
 * hands bytes to received, which gathers them in the connection until the head is whole or too
 * long, then chooses a status and gives the answer to the loop. The metrics function runs on the
 * loop's thread, so it must cope with the other threads changing what it reads.
 */
#include "srv/MetricsHttpServer.h"

#include "srv/HttpHead.h"
#include "srv/Log.h"

#include <algorithm>

namespace srv {

struct MetricsHttpServer::Connection : LoopConnection {
    std::string head; // the request head as received so far
};

MetricsHttpServer::MetricsHttpServer(const LoopLimits& limits, std::function<std::string()> metricsText)
    : m_metricsText(std::move(metricsText)), m_loop(limits, *this, "metrics", "metrics") {}

MetricsHttpServer::~MetricsHttpServer() {
    if (m_thread.joinable()) {
        // The stop must be asked for before the join, which would otherwise wait for a loop that
        // goes on running.
        m_loop.requestStop();
        m_thread.join();
    }
}

void MetricsHttpServer::serveInBackground() {
    logInfo("metrics on http port %u, GET /metrics", m_loop.port());
    m_thread = std::thread([this] { m_loop.run(); });
}

std::unique_ptr<LoopConnection> MetricsHttpServer::newConnection() {
    return std::make_unique<Connection>();
}

size_t MetricsHttpServer::readRoom(const LoopConnection& base, size_t chunk) const {
    const auto& connection = static_cast<const Connection&>(base);
    // One byte beyond the limit is let in, so that received can tell a head that is too long from
    // one still growing. It waits for more only up to the limit, so the subtraction leaves at
    // least 1.
    return std::min(chunk, kMaxHttpHeadBytes + 1 - connection.head.size());
}

bool MetricsHttpServer::midRequest(const LoopConnection& base) const {
    return !static_cast<const Connection&>(base).head.empty();
}

void MetricsHttpServer::logExpiry(const LoopConnection& connection, const std::string& why) const {
    logDebug("metrics %s: %s, closed", connection.peer.c_str(), why.c_str());
}

bool MetricsHttpServer::received(LoopConnection& base, const uint8_t* data, size_t size, int64_t now) {
    auto& connection = static_cast<Connection&>(base);
    connection.head.append(reinterpret_cast<const char*>(data), size);
    size_t headLength = httpHeadLength(connection.head);
    if (headLength == 0 && connection.head.size() <= kMaxHttpHeadBytes)
        return true;

    HttpRequestLine line;
    int status = 200;
    // The first failed test decides: "POST /x HTTP/2" gives 505, not 405 or 404.
    if (headLength == 0 || headLength > kMaxHttpHeadBytes)
        status = 431;
    else if (!parseRequestLine(std::string_view(connection.head).substr(0, headLength), line))
        status = 400;
    else if (line.version != "HTTP/1.1" && line.version != "HTTP/1.0")
        status = 505;
    else if (line.method != "GET" && line.method != "HEAD")
        status = 405;
    else if (line.target != "/metrics" && line.target.rfind("/metrics?", 0) != 0)
        status = 404;
    std::string body = status == 200 ? m_metricsText() : status == 404 ? "not found\n" : "refused\n";
    std::string out = responseHead(
        status, status == 200 ? "text/plain; version=0.0.4; charset=utf-8" : "text/plain; charset=utf-8",
        body.size());
    // HEAD gets the Content-Length of the body but not the body. After a 431 or 400 the method was
    // not filled in, so the body is sent.
    if (line.method != "HEAD")
        out += body;
    std::string().swap(connection.head);
    m_loop.answer(connection, std::vector<uint8_t>(out.begin(), out.end()), now);
    return false;
}

} // namespace srv
