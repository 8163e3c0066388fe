/*
 * Runs TCP connections on one epoll loop: run() accepts them, hands their bytes to the
 * ConnectionProtocol, writes what it passes to answer(), then half-closes and drains until the
 * client hangs up. open() must come before watchSignals() and run(), which use the epoll set it
 * creates. A connection is owned by m_connections, indexed by its descriptor, and also stands in
 * the accept order, its peer's list and the deadline map; close() takes it out of all of them. The
 * deadline map is sorted, so its first entry decides how long the loop sleeps.
 */
#include "srv/ConnectionLoop.h"

#include "srv/Log.h"
#include "srv/Sockets.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace srv {
namespace {

// Milliseconds on the monotonic clock, so setting the system's time neither expires connections
// nor keeps them alive. 12 s and 345678901 ns give 12345.
int64_t nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// After the answer, bytes a client still sends are read and dropped, but not without end.
constexpr size_t kMaxDrainBytes = size_t{64} * 1024;

// Descriptors ready beyond this many are not lost: the next epoll_wait reports them.
constexpr int kEventBatch = 128;

// Refusals in a flood are counted, and told at most this often.
constexpr int64_t kRefusalLogIntervalMs = 5000;

// How far down the accept order a newcomer looks for a slot to take: past connections writing their
// answers, which are few and brief.
constexpr int kEvictionScan = 64;

} // namespace

ConnectionLoop::ConnectionLoop(const LoopLimits& limits, ConnectionProtocol& protocol, const char* name,
                               const char* label)
    : m_limits(limits), m_protocol(protocol), m_name(name), m_label(label) {}

// The descriptors are closed directly rather than through the member close(), as the lists and
// maps it would update are going away too. After a finished run() no connection is left here.
ConnectionLoop::~ConnectionLoop() {
    for (auto& connection : m_connections)
        if (connection)
            ::close(connection->fd);
    for (int fd : {m_listener, m_wakeFd, m_signalFd, m_spareFd, m_epoll})
        if (fd >= 0)
            ::close(fd);
}

// On failure the descriptors already made stay in their members, for the destructor to close. With
// port 0, m_port receives the port the system picked.
bool ConnectionLoop::open(const std::string& host, uint16_t port, bool reusePort) {
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_epoll < 0 || m_wakeFd < 0) {
        logError("%s: cannot create the event loop: %s", m_name, std::strerror(errno));
        return false;
    }
    m_listener = openListener(host, port, m_port, reusePort);
    if (m_listener < 0)
        return false;
    // Kept open just to be given up when descriptors run out, see refuseForLackOfDescriptors().
    // Failing to get it is no reason not to start.
    m_spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    for (int fd : {m_listener, m_wakeFd}) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
            logError("%s: epoll_ctl: %s", m_name, std::strerror(errno));
            return false;
        }
    }
    return true;
}

// Needs the epoll set made by open(). A signalfd receives only signals that are blocked; one left
// unblocked would take its usual action instead.
bool ConnectionLoop::watchSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    m_signalFd = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_signalFd;
    if (m_signalFd < 0 || epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_signalFd, &event) != 0) {
        logError("%s: cannot watch signals: %s", m_name, std::strerror(errno));
        return false;
    }
    return true;
}

// Does nothing but write to the eventfd, which a signal handler may do too; the loop's own thread
// then does the stopping. Several requests before the loop wakes add up in the counter and are
// taken by one read.
void ConnectionLoop::requestStop() {
    uint64_t one = 1;
    ssize_t ignored = write(m_wakeFd, &one, sizeof one);
    (void)ignored;
}

bool ConnectionLoop::run() {
    epoll_event events[kEventBatch];
    for (;;) {
        int64_t now = nowMs();
        // A stop ends the loop as soon as the last connection is gone, or at the deadline with
        // some still open.
        if (m_stopping && (m_connectionCount == 0 || now >= m_shutdownDeadline))
            break;
        int ready = epoll_wait(m_epoll, events, kEventBatch, waitTimeoutMs(now));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            logError("%s: epoll_wait: %s", m_name, std::strerror(errno));
            return false;
        }
        // The wait may have been long, so the time is taken again; the events of this batch share
        // it.
        now = nowMs();
        for (int i = 0; i < ready; ++i) {
            // Events carry a descriptor, not a pointer, because an earlier event of the same batch
            // may have closed the connection. Its slot is then empty and the event is skipped; if
            // a newcomer got the same number, its non-blocking calls merely find nothing to do
            // yet.
            int fd = events[i].data.fd;
            if (fd == m_listener) {
                acceptAll(now);
            } else if (fd == m_signalFd) {
                onSignal(now);
            } else if (fd == m_wakeFd) {
                uint64_t count = 0;
                // The counter must be read back to zero, or the level-triggered eventfd would wake
                // the loop at once again.
                ssize_t ignored = read(m_wakeFd, &count, sizeof count);
                (void)ignored;
                logInfo("%s: stop requested", m_name);
                beginShutdown(now);
            } else if (fd >= 0 && static_cast<size_t>(fd) < m_connections.size() && m_connections[fd]) {
                LoopConnection& connection = *m_connections[fd];
                // A held connection is still watched for input, but its bytes are left unread
                // until it is answered.
                if (connection.phase == LoopConnection::Phase::Answer)
                    onWritable(connection, now);
                else if (connection.phase != LoopConnection::Phase::Held)
                    onReadable(connection, now);
            }
        }
        // Settling comes before expiry, so an answer held in this round is written before its
        // request's old deadline is looked at.
        m_protocol.settle(nowMs());
        expire(nowMs());
    }
    // Whatever is still open after the grace period is closed unanswered.
    for (auto& connection : m_connections)
        if (connection)
            close(*connection);
    return true;
}

// Takes one signal per call; another one pending keeps the descriptor readable and brings the loop
// back here.
void ConnectionLoop::onSignal(int64_t now) {
    signalfd_siginfo info{};
    if (read(m_signalFd, &info, sizeof info) != sizeof info)
        return;
    if (info.ssi_signo == SIGHUP) {
        // There is no log file of our own to reopen: whoever collects standard error rotates it.
        logInfo("%s: signal %u (hang-up) received, ignored", m_name, info.ssi_signo);
        return;
    }
    logInfo("%s: signal %u received, stopping", m_name, info.ssi_signo);
    beginShutdown(now);
}

void ConnectionLoop::beginShutdown(int64_t now) {
    // A second stop request must not extend the grace period.
    if (m_stopping)
        return;
    m_stopping = true;
    m_shutdownDeadline = now + m_limits.shutdownGraceMs;
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_listener, nullptr);
    ::close(m_listener);
    // With -1 here, an event for the old listener later in the same batch no longer leads to
    // acceptAll(), and the destructor does not close the number again.
    m_listener = -1;
    // Requests not complete yet are not waited for; answers being written are given the grace period,
    // and so are those held, which are written at the end of this wake-up.
    for (auto& connection : m_connections)
        if (connection && connection->phase != LoopConnection::Phase::Answer &&
            connection->phase != LoopConnection::Phase::Held)
            close(*connection);
}

// False means there was no spare to give up, and the caller logs the accept error. After one
// refusal acceptAll() returns; a listener with more in its queue wakes the loop again.
bool ConnectionLoop::refuseForLackOfDescriptors() {
    if (m_spareFd < 0)
        return false;
    // Free the spare descriptor to take the connection off the queue and refuse it, rather than leave it
    // to wake us again and again.
    logWarning("%s: out of file descriptors, refusing a connection", m_name);
    ::close(m_spareFd);
    int refused = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (refused >= 0)
        ::close(refused);
    // If this fails, m_spareFd is negative and the next shortage is handled as having no spare.
    m_spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return true;
}

void ConnectionLoop::acceptAll(int64_t now) {
    // A bounded batch per wake-up keeps one flood of connections from starving the others.
    for (int batch = 0; batch < 256; ++batch) {
        sockaddr_in address{};
        socklen_t addressLength = sizeof address;
        int fd = accept4(m_listener, reinterpret_cast<sockaddr*>(&address), &addressLength,
                         SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) // a client that gave up while queued: next one
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            if ((errno == EMFILE || errno == ENFILE) && refuseForLackOfDescriptors())
                return;
            logError("%s: accept: %s", m_name, std::strerror(errno));
            return;
        }
        uint32_t peerAddress = address.sin_addr.s_addr;
        std::string peerName = addressName(address);
        // Room is made before the connection is registered, so the newcomer cannot be chosen to
        // give way to itself.
        if (!makeRoom(peerAddress, peerName, now)) {
            ::close(fd);
            continue;
        }
        std::unique_ptr<LoopConnection> connection = m_protocol.newConnection();
        connection->fd = fd;
        connection->peer = std::move(peerName);
        connection->peerAddress = peerAddress;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
            logError("%s %s: epoll_ctl: %s", m_label, connection->peer.c_str(), std::strerror(errno));
            ::close(fd);
            // Nothing has been filed yet, so dropping the object is enough; close() would need its
            // places in the lists and the map.
            continue;
        }
        if (static_cast<size_t>(fd) >= m_connections.size())
            m_connections.resize(static_cast<size_t>(fd) + 1);
        connection->acceptedAt = now;
        connection->lastActivity = now;
        // The iterators are kept in the connection so that close() can unlink it without
        // searching. New entries go to the end, which keeps both lists oldest first.
        connection->acceptPosition = m_acceptOrder.insert(m_acceptOrder.end(), connection.get());
        PeerSlots& slots = m_peers[peerAddress];
        ++slots.count;
        connection->peerPosition = slots.order.insert(slots.order.end(), connection.get());
        // end() marks a connection without a deadline; fileDeadline() would otherwise try to erase
        // an entry that does not exist.
        connection->deadline = m_deadlines.end();
        fileDeadline(*connection);
        // The reference stays good after the move, as the object itself stays where it is. Growing
        // m_connections later moves the pointers, not the connections.
        LoopConnection& added = *connection;
        m_connections[fd] = std::move(connection);
        ++m_connectionCount;
        // A client usually sends its request right behind the handshake: read it now rather than after
        // another round of epoll_wait.
        onReadable(added, now);
    }
}

// True when the newcomer may stay, closing an older connection for it if need be. The limit per
// address is checked first, so a peer at its own limit displaces one of its own connections and
// not another peer's.
bool ConnectionLoop::makeRoom(uint32_t peerAddress, const std::string& peerName, int64_t now) {
    // The slots to share are the peer's own when it holds all it may, else all of them when all are taken.
    const std::list<LoopConnection*>* order = nullptr;
    const char* why = nullptr;
    if (auto peer = m_peers.find(peerAddress);
        peer != m_peers.end() && peer->second.count >= m_limits.maxConnectionsPerPeer) {
        order = &peer->second.order;
        why = "its address holds every slot it may";
    } else if (m_connectionCount >= m_limits.maxConnections) {
        order = &m_acceptOrder;
        why = "every slot is taken";
    } else {
        return true;
    }
    // The oldest of them still waiting for its request, or draining, gives way.
    int looked = 0;
    for (LoopConnection* candidate : *order) {
        if (++looked > kEvictionScan)
            break;
        if (candidate->phase != LoopConnection::Phase::Answer &&
            candidate->phase != LoopConnection::Phase::Held) {
            logDebug("%s %s: closed for a newcomer, %s", m_label, candidate->peer.c_str(), why);
            // close() erases the list node this loop stands on, and may erase the peer's whole
            // list, so the function must return at once.
            close(*candidate);
            return true;
        }
    }
    noteRefusal(why, peerName, now);
    return false;
}

void ConnectionLoop::noteRefusal(const char* why, const std::string& peer, int64_t now) {
    // With the first refusal logged and 40 more within the interval, the next one after it reports
    // 41. A negative m_lastRefusalLog means none has been logged yet.
    ++m_refusedSinceLog;
    logDebug("%s %s: refused, %s", m_label, peer.c_str(), why);
    if (m_lastRefusalLog >= 0 && now - m_lastRefusalLog < kRefusalLogIntervalMs)
        return;
    logWarning("%s %s: refused, %s (%d connections refused since the last such line, %d open)", m_label,
               peer.c_str(), why, m_refusedSinceLog, m_connectionCount.load());
    m_refusedSinceLog = 0;
    m_lastRefusalLog = now;
}

// Must run after each change of phase, phaseStart or lastActivity that moves the deadline. The map
// is keyed by time, so a changed deadline means erasing the entry and adding a new one.
void ConnectionLoop::fileDeadline(LoopConnection& connection) {
    int64_t deadline = 0;
    switch (connection.phase) {
    case LoopConnection::Phase::Request:
        // With an idle timeout of 10000 and a request deadline of 5000, a connection last active
        // at 0 is due at 10000; a first byte at 2000 brings that forward to 7000. A negative
        // phaseStart means no byte has come.
        deadline = connection.lastActivity + m_limits.idleTimeoutMs;
        if (connection.phaseStart >= 0)
            deadline = std::min<int64_t>(deadline, connection.phaseStart + m_limits.requestDeadlineMs);
        break;
    case LoopConnection::Phase::Held: // answered before the loop waits again
    case LoopConnection::Phase::Answer:
        // Progress in writing renews the idle part only. A client taking the answer in small sips
        // still has to finish within requestDeadlineMs of its start.
        deadline = std::min<int64_t>(connection.lastActivity + m_limits.idleTimeoutMs,
                                     connection.phaseStart + m_limits.requestDeadlineMs);
        break;
    case LoopConnection::Phase::Drain:
        // lastActivity plays no part here, so the time for draining is fixed when it starts.
        deadline = connection.phaseStart + m_limits.drainDeadlineMs;
        break;
    }
    if (connection.deadline != m_deadlines.end()) {
        if (connection.deadline->first == deadline)
            return;
        m_deadlines.erase(connection.deadline);
    }
    connection.deadline = m_deadlines.emplace(deadline, &connection);
}

void ConnectionLoop::startPhase(LoopConnection& connection, LoopConnection::Phase phase, int64_t now) {
    connection.phase = phase;
    connection.phaseStart = now;
    connection.lastActivity = now;
    fileDeadline(connection);
}

void ConnectionLoop::touch(LoopConnection& connection, int64_t now) {
    connection.lastActivity = now;
    fileDeadline(connection);
}

// Reads until the socket is empty, the connection is closed or the protocol wants no more. The
// caller must not use the connection afterwards, as it may be gone.
void ConnectionLoop::onReadable(LoopConnection& connection, int64_t now) {
    uint8_t chunk[4096];
    for (;;) {
        bool draining = connection.phase == LoopConnection::Phase::Drain;
        // The protocol limits how much is read at once. Its room must be above zero: recv with no
        // room returns 0, which is taken below for the client's hang-up.
        size_t room = draining ? sizeof chunk : m_protocol.readRoom(connection, sizeof chunk);
        ssize_t got = recv(connection.fd, chunk, room, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            if (!draining)
                logInfo("%s %s: read failed: %s", m_label, connection.peer.c_str(), std::strerror(errno));
            close(connection);
            return;
        }
        if (got == 0) {
            // Hanging up between requests or while draining is the normal end and is not logged.
            if (!draining && m_protocol.midRequest(connection))
                logInfo("%s %s: closed by the client in the middle of a request", m_label,
                        connection.peer.c_str());
            close(connection);
            return;
        }
        if (draining) {
            // Bytes after the answer keep nothing alive: the drain has its own deadline.
            connection.drained += static_cast<size_t>(got);
            if (connection.drained > kMaxDrainBytes) {
                logInfo("%s %s: kept sending after the reply, closed", m_label, connection.peer.c_str());
                close(connection);
                return;
            }
            continue;
        }
        if (connection.phaseStart < 0) {
            // The request's deadline runs from its first byte.
            connection.phaseStart = now;
            fileDeadline(connection);
        }
        // On false the connection is not touched again, since the protocol may have answered it
        // from within this call, and that can close it.
        if (!m_protocol.received(connection, chunk, static_cast<size_t>(got), now))
            return;
    }
}

// May close the connection before it returns, when writing fails or the loop is stopping, so
// callers must not touch it afterwards.
void ConnectionLoop::answer(LoopConnection& connection, std::vector<uint8_t> bytes, int64_t now) {
    connection.out = std::move(bytes);
    connection.written = 0;
    startPhase(connection, LoopConnection::Phase::Answer, now);
    // Most answers fit the socket buffer at once; only one that does not waits for EPOLLOUT.
    onWritable(connection, now);
}

// The deadline is left as filed, because settle() runs before expire() in the same round. The
// answer() that follows starts a new phase with its own.
void ConnectionLoop::hold(LoopConnection& connection) {
    connection.phase = LoopConnection::Phase::Held;
}

// Called first by answer() and then for each EPOLLOUT, going on from `written`. An empty answer
// skips the loop and goes straight to the half-close.
void ConnectionLoop::onWritable(LoopConnection& connection, int64_t now) {
    while (connection.written < connection.out.size()) {
        // MSG_MORE holds the reply's last part back until the shutdown below, which sends it with the
        // end of the stream in one packet instead of two.
        ssize_t sent = send(connection.fd, connection.out.data() + connection.written,
                            connection.out.size() - connection.written, MSG_NOSIGNAL | MSG_MORE);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // EPOLLOUT replaces EPOLLIN, so bytes the client sends meanwhile do not wake the
                // loop. The flag saves a system call when the buffer fills up again.
                if (!connection.waitingToWrite && !setEvents(connection, EPOLLOUT)) {
                    close(connection);
                    return;
                }
                connection.waitingToWrite = true;
                return;
            }
            logInfo("%s %s: write failed: %s", m_label, connection.peer.c_str(), std::strerror(errno));
            close(connection);
            return;
        }
        connection.written += static_cast<size_t>(sent);
        touch(connection, now);
    }
    // Swapping with an empty vector frees the memory, which clear() would keep for as long as the
    // drain lasts.
    std::vector<uint8_t>().swap(connection.out);
    if (m_stopping) {
        // During a stop there is no drain to wait for; closing also sends what MSG_MORE held back.
        close(connection);
        return;
    }
    shutdown(connection.fd, SHUT_WR);
    startPhase(connection, LoopConnection::Phase::Drain, now);
    // An answer that went out without waiting never left EPOLLIN, so there is nothing to switch
    // back.
    if (connection.waitingToWrite && !setEvents(connection, EPOLLIN))
        close(connection);
}

bool ConnectionLoop::setEvents(LoopConnection& connection, uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.fd = connection.fd;
    if (epoll_ctl(m_epoll, EPOLL_CTL_MOD, connection.fd, &event) != 0) {
        logError("%s %s: epoll_ctl: %s", m_label, connection.peer.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// Destroys the connection, so any reference to it is dead afterwards. It must have been filed
// completely by acceptAll(), as the stored iterators are used unchecked.
void ConnectionLoop::close(LoopConnection& connection) {
    int fd = connection.fd;
    m_deadlines.erase(connection.deadline);
    m_acceptOrder.erase(connection.acceptPosition);
    auto peer = m_peers.find(connection.peerAddress);
    peer->second.order.erase(connection.peerPosition);
    // The peer's entry goes with its last connection, so m_peers holds just the addresses
    // connected now.
    if (--peer->second.count == 0)
        m_peers.erase(peer);
    ::close(fd); // also takes it out of the epoll set
    --m_connectionCount;
    // Comes last because it frees the object; the descriptor was copied above for this.
    m_connections[fd].reset();
}

// Each pass closes the connection at the front and so removes its entry, which is what ends the
// loop. A drain that runs out is closed without a log line, as its answer has been sent.
void ConnectionLoop::expire(int64_t now) {
    while (!m_deadlines.empty() && m_deadlines.begin()->first <= now) {
        LoopConnection& due = *m_deadlines.begin()->second;
        if (due.phase != LoopConnection::Phase::Drain) {
            // The map holds a time but not which limit set it, so the reason is worked out again.
            // When both have passed, idleness is reported.
            bool idle = due.lastActivity + m_limits.idleTimeoutMs <= now;
            std::string why =
                idle ? "idle for " + std::to_string(m_limits.idleTimeoutMs) + " ms"
                : due.phase == LoopConnection::Phase::Request
                    ? "request not complete " + std::to_string(m_limits.requestDeadlineMs) +
                          " ms after its first byte"
                    : "answer not taken within " + std::to_string(m_limits.requestDeadlineMs) + " ms";
            m_protocol.logExpiry(due, why);
        }
        close(due);
    }
}

// The timeout for epoll_wait: -1 sleeps until something happens, 0 returns at once for a deadline
// already passed. At 1000, with the first deadline at 1500 and a shutdown deadline at 1200, it is
// 200.
int ConnectionLoop::waitTimeoutMs(int64_t now) const {
    int64_t wait = -1;
    if (!m_deadlines.empty())
        wait = std::max<int64_t>(0, m_deadlines.begin()->first - now);
    if (m_stopping) {
        int64_t untilDeadline = std::max<int64_t>(0, m_shutdownDeadline - now);
        wait = wait < 0 ? untilDeadline : std::min(wait, untilDeadline);
    }
    return static_cast<int>(wait);
}

} // namespace srv
