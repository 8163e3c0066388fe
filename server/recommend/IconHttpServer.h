#pragma once

// DESIGN: the icon pictures over plain HTTP/1.1, on a ConnectionLoop of its own run on a thread of its
// own beside the request service.
//
// Every connection carries one request and one answer, then closes ("Connection: close"): read the
// head (at most kMaxHttpHeadBytes), answer GET or HEAD of "/NAME" from the IconFolder with 200 or 404,
// anything else with 400, 405, 431 or 505, then half-close and drain as the loop does. A request body
// is never read. The head must be complete within idleTimeoutMs of the connection being accepted
// (head bytes are no activity), and within requestDeadlineMs of its first byte, however slowly it
// trickles in; the answer and the drain have the loop's deadlines, and slots are shared out per
// address as the loop does.
//
// Everything runs on the thread that calls run(); requestStop() is the only way in from outside.

#include "recommend/IconFolder.h"
#include "srv/ConnectionLoop.h"

#include <cstdint>
#include <memory>
#include <string>

namespace recommendd {

struct HttpLimits {
    int maxConnections = 1024;
    int idleTimeoutMs = 10000;
    int requestDeadlineMs = 5000;
    int drainDeadlineMs = 2000;
    int maxConnectionsPerPeer = 32;
};

class IconHttpServer final : private srv::ConnectionProtocol {
public:
    IconHttpServer(const HttpLimits& limits, const IconFolder& icons);
    IconHttpServer(const IconHttpServer&) = delete;
    IconHttpServer& operator=(const IconHttpServer&) = delete;

    // Binds and listens; false (logged) on failure. port 0 picks a free port, see port().
    bool open(const std::string& host, uint16_t port) { return m_loop.open(host, port); }
    uint16_t port() const { return m_loop.port(); }

    // Serves until a stop is requested; false on a fatal error.
    bool run() { return m_loop.run(); }
    // Safe from any thread.
    void requestStop() { m_loop.requestStop(); }

private:
    struct Connection;

    std::unique_ptr<srv::LoopConnection> newConnection() override;
    size_t readRoom(const srv::LoopConnection& connection, size_t chunk) const override;
    bool received(srv::LoopConnection& connection, const uint8_t* data, size_t size, int64_t now) override;
    bool midRequest(const srv::LoopConnection& connection) const override;
    void logExpiry(const srv::LoopConnection& connection, const std::string& why) const override;

    void answer(Connection& connection, int64_t now);

    const IconFolder& m_icons;
    srv::ConnectionLoop m_loop;
};

} // namespace recommendd
