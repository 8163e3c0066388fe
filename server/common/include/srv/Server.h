#pragma once

// DESIGN: the server's one event loop (epoll, level-triggered) and its connections.
//
// Every connection carries exactly one exchange, as the client expects: read the 4-byte length and the
// enciphered payload, hand the payload to the RequestHandler, write the reply, then half-close and read
// (and discard) until the client hangs up, so that unread bytes never turn our close into a reset that
// could destroy the reply in flight. A length outside minRequestBytes..maxRequestBytes, a refused request,
// a read or write error or a connection silent for idleTimeoutMs closes the connection without an answer;
// other connections never notice.
//
// Connections live in a table indexed by file descriptor and, for the idle time-out, in a list ordered
// by last activity (moved to the back on every transfer), so the next expiry is always the front.
// Everything runs on the thread that calls run(); requestStop() and the signals SIGINT/SIGTERM (when
// watchSignals() was called with them blocked) are the only ways in from outside.

#include "srv/RequestHandler.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace srv {

struct ServerLimits {
    int maxConnections = 1024;
    int idleTimeoutMs = 10000;
    int minRequestBytes = 12;        // the payload after the length prefix: no less than a message header
    int maxRequestBytes = 64 * 1024; // and no more than this
    int shutdownGraceMs = 2000;      // how long replies already being written may take at shutdown
};

class Server {
public:
    Server(const ServerLimits& limits, RequestHandler& handler);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and listens; false (logged) on failure. port 0 picks a free port, see port().
    bool open(const std::string& host, uint16_t port);
    uint16_t port() const { return m_port; }

    // Takes SIGINT and SIGTERM through a signalfd. The caller must have blocked both signals in every
    // thread (pthread_sigmask) before starting threads.
    bool watchSignals();

    // Serves until a stop is requested, then finishes or closes what is open. False on a fatal error.
    bool run();
    // Safe from any thread and from signal handlers.
    void requestStop();

    int connectionCount() const { return m_connectionCount; }

private:
    struct Connection;

    void acceptAll(int64_t now);
    void onReadable(Connection& connection, int64_t now);
    void onWritable(Connection& connection, int64_t now);
    bool consume(Connection& connection, const uint8_t* data, size_t size);
    void finishRequest(Connection& connection, int64_t now);
    void closeConnection(Connection& connection);
    void touch(Connection& connection, int64_t now);
    void expireIdle(int64_t now);
    int waitTimeoutMs(int64_t now) const;
    void beginShutdown(int64_t now);
    bool setEvents(Connection& connection, uint32_t events);

    ServerLimits m_limits;
    RequestHandler& m_handler;
    int m_epoll = -1;
    int m_listener = -1;
    int m_wakeFd = -1;   // eventfd written by requestStop
    int m_signalFd = -1; // signalfd for SIGINT and SIGTERM, or -1
    int m_spareFd = -1;  // kept open so that a full descriptor table can still refuse connections cleanly
    uint16_t m_port = 0;
    std::vector<std::unique_ptr<Connection>> m_connections; // by file descriptor
    std::list<Connection*> m_idleOrder;                     // least recently active first
    int m_connectionCount = 0;
    bool m_stopping = false;
    int64_t m_shutdownDeadline = 0;
};

} // namespace srv
