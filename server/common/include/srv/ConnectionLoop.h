#pragma once

// DESIGN: the event loop under every server port (epoll, level-triggered), for protocols that carry one
// request and one answer per connection.
//
// The loop accepts connections (a bounded batch per wake-up; out of descriptors, a spare one is freed to
// refuse the connection cleanly), reads request bytes and hands them to the ConnectionProtocol until it
// answers or closes. The answer is written whole, then the connection is half-closed and read (and
// discarded) until the client hangs up, so that unread bytes never turn our close into a reset that
// could destroy the answer in flight.
//
// Every connection has one deadline at a time, and is closed when it passes:
// - reading the request: idleTimeoutMs after its last activity (which the protocol decides: the
//   accept, and request bytes when it touches the connection), and never later than
//   requestDeadlineMs after the first request byte, however steadily the bytes trickle in;
// - writing the answer: idleTimeoutMs after the last byte the client took, and never later than
//   requestDeadlineMs after the answer began;
// - draining: drainDeadlineMs after the answer was written, whatever the client still sends.
// So a peer that drips one byte every few seconds holds a slot for seconds, not for days.
//
// Slots are shared out per peer address: one address holds at most maxConnectionsPerPeer; a new
// connection beyond that takes the place of that address's oldest connection still waiting for its
// request (or draining), so a flood from one address churns its own slots and never touches anyone
// else's. When all maxConnections are taken, a newcomer takes the place of the oldest connection still
// waiting for its request (or draining): a client that sends its request as it connects is answered
// at once, so those waiting longest are the slow ones. Only when every slot is writing an answer is
// the newcomer closed at once. Refusals are logged at most once every few seconds, with their count,
// so that a flood cannot fill the log.
//
// Connections live in a table indexed by file descriptor, in a map ordered by deadline (so the next
// expiry is always the first) and in accept order, overall and per peer address (so the oldest is
// always first). Everything runs on the thread that calls run(); requestStop() and the signals
// (when watchSignals() was called with them blocked) are the only ways in from outside: SIGINT and
// SIGTERM stop, SIGHUP is logged and ignored (the log is standard error, whoever collects it
// rotates it). A stop closes the listener and every connection not writing its answer; those that are
// get shutdownGraceMs to finish.
//
// A protocol may hold a complete request's answer back (hold) until it has handled every request the
// loop woke up for: after each wake-up the loop asks it to settle, and it answers the held connections
// there. This is how a store commits the changes of many requests with one disk sync and answers each
// only once its change is durable. A held connection is neither read nor evicted nor closed by a stop
// until it is answered, which happens before the loop waits again, so its deadlines never see it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace srv {

struct LoopLimits {
    int maxConnections = 1024;
    int idleTimeoutMs = 10000;
    int shutdownGraceMs = 0;
    int requestDeadlineMs = 5000;
    int drainDeadlineMs = 2000;
    int maxConnectionsPerPeer = 32;
};

// One connection of the loop; a protocol derives its own request state from it.
struct LoopConnection {
    enum class Phase { Request, Held, Answer, Drain };

    virtual ~LoopConnection() = default;

    int fd = -1;
    std::string peer;         // "ADDR:PORT", for the log
    uint32_t peerAddress = 0; // IPv4, network order
    Phase phase = Phase::Request;

private:
    friend class ConnectionLoop;
    std::vector<uint8_t> out; // the answer while it is written
    size_t written = 0;
    size_t drained = 0;
    bool waitingToWrite = false; // EPOLLOUT is wanted instead of EPOLLIN
    int64_t acceptedAt = 0;
    int64_t lastActivity = 0;
    int64_t phaseStart = -1; // first request byte, start of the answer or of the drain; -1 before any byte
    std::multimap<int64_t, LoopConnection*>::iterator deadline;
    std::list<LoopConnection*>::iterator acceptPosition;
    std::list<LoopConnection*>::iterator peerPosition;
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
    // The log line for a connection whose deadline passed before its answer was done; `why` says which
    // ("idle for 10000 ms", "request not complete 5000 ms after its first byte").
    virtual void logExpiry(const LoopConnection& connection, const std::string& why) const = 0;
    // Called after the loop has handled everything it woke up for: every connection held since is to be
    // answered (or closed) here.
    virtual void settle(int64_t now) { (void)now; }
};

class ConnectionLoop {
public:
    // name: the log's word for the loop ("server"); label: for one of its connections ("conn").
    ConnectionLoop(const LoopLimits& limits, ConnectionProtocol& protocol, const char* name,
                   const char* label);
    ~ConnectionLoop();
    ConnectionLoop(const ConnectionLoop&) = delete;
    ConnectionLoop& operator=(const ConnectionLoop&) = delete;

    // Binds and listens; false (logged) on failure. port 0 picks a free port, see port(). reusePort:
    // see openListener.
    bool open(const std::string& host, uint16_t port, bool reusePort = false);
    uint16_t port() const { return m_port; }

    // Takes SIGINT, SIGTERM and SIGHUP through a signalfd. The caller must have blocked all three in every
    // thread (pthread_sigmask) before starting threads.
    bool watchSignals();

    // Serves until a stop is requested, then finishes or closes what is open. False on a fatal error.
    bool run();
    // Safe from any thread and from signal handlers.
    void requestStop();

    // For the protocol: the answer to write (the connection must be reading its request), a touch that
    // counts as activity, and closing without (more of) an answer.
    void answer(LoopConnection& connection, std::vector<uint8_t> bytes, int64_t now);
    // The request is whole, its answer comes at the next settle (the connection must be reading it).
    void hold(LoopConnection& connection);
    void touch(LoopConnection& connection, int64_t now);
    void close(LoopConnection& connection);

    // Safe from any thread (a metrics port reads it).
    int connectionCount() const { return m_connectionCount.load(std::memory_order_relaxed); }

private:
    void acceptAll(int64_t now);
    // Makes room for a connection from peerAddress; false when it is to be refused.
    bool makeRoom(uint32_t peerAddress, const std::string& peerName, int64_t now);
    void noteRefusal(const char* why, const std::string& peer, int64_t now);
    void fileDeadline(LoopConnection& connection);
    void startPhase(LoopConnection& connection, LoopConnection::Phase phase, int64_t now);
    void onSignal(int64_t now);
    bool refuseForLackOfDescriptors();
    void onReadable(LoopConnection& connection, int64_t now);
    void onWritable(LoopConnection& connection, int64_t now);
    bool setEvents(LoopConnection& connection, uint32_t events);
    void expire(int64_t now);
    int waitTimeoutMs(int64_t now) const;
    void beginShutdown(int64_t now);

    struct PeerSlots {
        int count = 0;
        std::list<LoopConnection*> order; // oldest first
    };

    LoopLimits m_limits;
    ConnectionProtocol& m_protocol;
    const char* m_name;
    const char* m_label;
    int m_epoll = -1;
    int m_listener = -1;
    int m_wakeFd = -1;   // eventfd written by requestStop
    int m_signalFd = -1; // signalfd for SIGINT, SIGTERM and SIGHUP, or -1
    int m_spareFd = -1;  // kept open so that a full descriptor table can still refuse connections cleanly
    uint16_t m_port = 0;
    std::vector<std::unique_ptr<LoopConnection>> m_connections; // by file descriptor
    std::multimap<int64_t, LoopConnection*> m_deadlines;        // soonest first
    std::list<LoopConnection*> m_acceptOrder;                   // oldest first
    std::unordered_map<uint32_t, PeerSlots> m_peers;            // by IPv4 address
    std::atomic<int> m_connectionCount{0};
    int m_refusedSinceLog = 0;
    int64_t m_lastRefusalLog = -1;
    bool m_stopping = false;
    int64_t m_shutdownDeadline = 0;
};

} // namespace srv
