#pragma once

// DESIGN: the event loop under every server port (epoll, level-triggered), for protocols that carry one
// request and one answer per connection.
//
// The loop accepts connections (a bounded batch per wake-up; beyond maxConnections they are closed at
// once; out of descriptors, a spare one is freed to refuse the connection cleanly), reads request bytes
// and hands them to the ConnectionProtocol until it answers or closes. The answer is written whole, then
// the connection is half-closed and read (and discarded) until the client hangs up, so that unread
// bytes never turn our close into a reset that could destroy the answer in flight. A connection is
// closed when its deadline passes: idleTimeoutMs after its last activity, which the protocol decides
// for request bytes and which every byte of the answer and of the drain is.
//
// Connections live in a table indexed by file descriptor and in a list ordered by last activity (moved
// to the back on every touch), so the next expiry is always the front. Everything runs on the thread
// that calls run(); requestStop() and the signals SIGINT/SIGTERM (when watchSignals() was called with
// them blocked) are the only ways in from outside. A stop closes the listener and every connection not
// writing its answer; those that are get shutdownGraceMs to finish.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace srv {

struct LoopLimits {
    int maxConnections = 1024;
    int idleTimeoutMs = 10000;
    int shutdownGraceMs = 0;
};

// One connection of the loop; a protocol derives its own request state from it.
struct LoopConnection {
    enum class Phase { Request, Answer, Drain };

    virtual ~LoopConnection() = default;

    int fd = -1;
    std::string peer; // "ADDR:PORT", for the log
    Phase phase = Phase::Request;

private:
    friend class ConnectionLoop;
    std::vector<uint8_t> out; // the answer while it is written
    size_t written = 0;
    size_t drained = 0;
    bool waitingToWrite = false; // EPOLLOUT is wanted instead of EPOLLIN
    int64_t lastActivity = 0;
    std::list<LoopConnection*>::iterator position;
};

class ConnectionProtocol {
public:
    virtual ~ConnectionProtocol() = default;

    virtual std::unique_ptr<LoopConnection> newConnection() = 0;
    // The most the next read of request bytes may take, at most `chunk`.
    virtual size_t readRoom(const LoopConnection& connection, size_t chunk) const = 0;
    // Request bytes arrived. The protocol keeps them, or answers (ConnectionLoop::answer) or closes the
    // connection; true to go on reading, false once it did either.
    virtual bool received(LoopConnection& connection, const uint8_t* data, size_t size, int64_t now) = 0;
    // Whether part of a request has arrived: a client that hangs up then is worth a log line.
    virtual bool midRequest(const LoopConnection& connection) const = 0;
    // The log line for a connection closed for silence before its answer was done.
    virtual void logExpiry(const LoopConnection& connection, int idleTimeoutMs) const = 0;
};

class ConnectionLoop {
public:
    // name: the log's word for the loop ("server"); label: for one of its connections ("conn").
    ConnectionLoop(const LoopLimits& limits, ConnectionProtocol& protocol, const char* name,
                   const char* label);
    ~ConnectionLoop();
    ConnectionLoop(const ConnectionLoop&) = delete;
    ConnectionLoop& operator=(const ConnectionLoop&) = delete;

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

    // For the protocol: the answer to write (the connection must be reading its request), a touch that
    // counts as activity, and closing without (more of) an answer.
    void answer(LoopConnection& connection, std::vector<uint8_t> bytes, int64_t now);
    void touch(LoopConnection& connection, int64_t now);
    void close(LoopConnection& connection);

    int connectionCount() const { return m_connectionCount; }

private:
    void acceptAll(int64_t now);
    bool refuseForLackOfDescriptors();
    void onReadable(LoopConnection& connection, int64_t now);
    void onWritable(LoopConnection& connection, int64_t now);
    bool setEvents(LoopConnection& connection, uint32_t events);
    void expire(int64_t now);
    int waitTimeoutMs(int64_t now) const;
    void beginShutdown(int64_t now);

    LoopLimits m_limits;
    ConnectionProtocol& m_protocol;
    const char* m_name;
    const char* m_label;
    int m_epoll = -1;
    int m_listener = -1;
    int m_wakeFd = -1;   // eventfd written by requestStop
    int m_signalFd = -1; // signalfd for SIGINT and SIGTERM, or -1
    int m_spareFd = -1;  // kept open so that a full descriptor table can still refuse connections cleanly
    uint16_t m_port = 0;
    std::vector<std::unique_ptr<LoopConnection>> m_connections; // by file descriptor
    std::list<LoopConnection*> m_activityOrder;                 // least recently active first
    int m_connectionCount = 0;
    bool m_stopping = false;
    int64_t m_shutdownDeadline = 0;
};

} // namespace srv
