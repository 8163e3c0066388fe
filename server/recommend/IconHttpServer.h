#pragma once

// DESIGN: the icon pictures over plain HTTP/1.1, in an event loop of its own (epoll, level-triggered),
// run on a thread of its own beside the request service.
//
// Every connection carries one request and one answer, then closes ("Connection: close"): read the
// head (at most kMaxHttpHeadBytes), answer GET or HEAD of "/NAME" from the IconFolder with 200 or 404,
// anything else with 400, 405, 431 or 505, then half-close and drain as the request service does. A
// request body is never read. The head must be complete within idleTimeoutMs of the connection being
// accepted, however slowly it trickles in; while answering, a connection that takes no bytes for that
// long is closed. More than maxConnections at once are closed at once.
//
// Everything runs on the thread that calls run(); requestStop() is the only way in from outside.

#include "recommend/IconFolder.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace recommendd {

struct HttpLimits {
    int maxConnections = 1024;
    int idleTimeoutMs = 10000;
};

class IconHttpServer {
public:
    IconHttpServer(const HttpLimits& limits, const IconFolder& icons);
    ~IconHttpServer();
    IconHttpServer(const IconHttpServer&) = delete;
    IconHttpServer& operator=(const IconHttpServer&) = delete;

    // Binds and listens; false (logged) on failure. port 0 picks a free port, see port().
    bool open(const std::string& host, uint16_t port);
    uint16_t port() const { return m_port; }

    // Serves until a stop is requested; false on a fatal error.
    bool run();
    // Safe from any thread.
    void requestStop();

private:
    struct Connection;

    void acceptAll(int64_t now);
    void onReadable(Connection& connection, int64_t now);
    void onWritable(Connection& connection, int64_t now);
    void answer(Connection& connection, int64_t now);
    void closeConnection(Connection& connection);
    void touch(Connection& connection, int64_t now);
    void expire(int64_t now);
    int waitTimeoutMs(int64_t now) const;

    HttpLimits m_limits;
    const IconFolder& m_icons;
    int m_epoll = -1;
    int m_listener = -1;
    int m_wakeFd = -1;
    uint16_t m_port = 0;
    std::vector<std::unique_ptr<Connection>> m_connections; // by file descriptor
    std::list<Connection*> m_deadlineOrder;                 // earliest deadline first
    int m_connectionCount = 0;
};

} // namespace recommendd
