#pragma once

// DESIGN: a service's metrics over plain HTTP/1.1 for a Prometheus scraper: GET (or HEAD) /metrics is
// answered with the text of ServiceMetrics, anything else with 404, 405, 400, 431 or 505. One request
// per connection, on a ConnectionLoop of its own run on a thread of its own beside the request port, so
// that a slow scraper never holds a player's request, with the loop's deadlines and per-address shares.
//
// Everything runs on the thread that calls run(); requestStop() is the only way in from outside. The
// text comes from the callback given, called on that thread.

#include "srv/ConnectionLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace srv {

class MetricsHttpServer final : private ConnectionProtocol {
public:
    MetricsHttpServer(const LoopLimits& limits, std::function<std::string()> metricsText);
    // Stops the thread of serveInBackground() and waits for it.
    ~MetricsHttpServer() override;
    MetricsHttpServer(const MetricsHttpServer&) = delete;
    MetricsHttpServer& operator=(const MetricsHttpServer&) = delete;

    // Binds and listens; false (logged) on failure. port 0 picks a free port, see port().
    bool open(const std::string& host, uint16_t port) { return m_loop.open(host, port); }
    uint16_t port() const { return m_loop.port(); }

    // Serves until a stop is requested; false on a fatal error.
    bool run() { return m_loop.run(); }
    // run() on a thread of its own, beside the service's request port, until this object goes.
    void serveInBackground();
    // Safe from any thread.
    void requestStop() { m_loop.requestStop(); }

private:
    struct Connection;

    std::unique_ptr<LoopConnection> newConnection() override;
    size_t readRoom(const LoopConnection& connection, size_t chunk) const override;
    bool received(LoopConnection& connection, const uint8_t* data, size_t size, int64_t now) override;
    bool midRequest(const LoopConnection& connection) const override;
    void logExpiry(const LoopConnection& connection, const std::string& why) const override;

    std::function<std::string()> m_metricsText;
    ConnectionLoop m_loop;
    std::thread m_thread;
};

} // namespace srv
