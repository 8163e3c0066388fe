#pragma once

// DESIGN: the request port of a server: framed requests over the shared ConnectionLoop.
//
// Every connection carries exactly one exchange, as the client expects: read the 4-byte length and the
// enciphered payload, hand the payload to the RequestHandler, write the reply, then half-close and drain
// as the loop does. A length outside minRequestBytes..maxRequestBytes, a refused request, a read or
// write error or a passed deadline (see ConnectionLoop) closes the connection without an answer; other
// connections never notice. At a stop, replies being written get shutdownGraceMs to finish.
//
// An answer the handler holds back (RequestHandler::answerHeld) is kept with its connection until the
// loop has handled everything it woke up for; then the handler settles them all at once and each is
// written.

#include "srv/ConnectionLoop.h"
#include "srv/RequestHandler.h"

#include <cstdint>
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
    int requestDeadlineMs = 5000;    // from the first request byte to the whole request
    int drainDeadlineMs = 2000;      // after the reply, for the client to hang up
    int maxConnectionsPerPeer = 32;  // connections of one IPv4 address at once
};

class Server final : private ConnectionProtocol {
public:
    Server(const ServerLimits& limits, RequestHandler& handler);
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and listens; false (logged) on failure. port 0 picks a free port, see port(). reusePort:
    // see openListener.
    bool open(const std::string& host, uint16_t port, bool reusePort = false) {
        return m_loop.open(host, port, reusePort);
    }
    uint16_t port() const { return m_loop.port(); }

    // Takes SIGINT, SIGTERM and SIGHUP through a signalfd. The caller must have blocked all three in every
    // thread (pthread_sigmask) before starting threads.
    bool watchSignals() { return m_loop.watchSignals(); }

    // Serves until a stop is requested, then finishes or closes what is open. False on a fatal error.
    bool run() { return m_loop.run(); }
    // Safe from any thread and from signal handlers.
    void requestStop() { m_loop.requestStop(); }

    int connectionCount() const { return m_loop.connectionCount(); }

private:
    struct Connection;

    std::unique_ptr<LoopConnection> newConnection() override;
    size_t readRoom(const LoopConnection& connection, size_t chunk) const override;
    bool received(LoopConnection& connection, const uint8_t* data, size_t size, int64_t now) override;
    bool midRequest(const LoopConnection& connection) const override;
    void logExpiry(const LoopConnection& connection, const std::string& why) const override;
    void settle(int64_t now) override;

    bool consume(Connection& connection, const uint8_t* data, size_t size);
    void finishRequest(Connection& connection, int64_t now);

    ServerLimits m_limits;
    RequestHandler& m_handler;
    ConnectionLoop m_loop;
    std::vector<Connection*> m_held;                 // waiting for settle, in the order held
    std::vector<std::vector<uint8_t>> m_heldReplies; // their answers, in the same order
};

} // namespace srv
