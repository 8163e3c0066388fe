#include "srv/Server.h"

#include "netlib/Frame.h"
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

int64_t nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// After the reply, bytes a client still sends are read and dropped, but not without end.
constexpr size_t kMaxDrainBytes = size_t{64} * 1024;

} // namespace

struct Server::Connection {
    enum class State { ReadPrefix, ReadPayload, Write, Drain };

    int fd = -1;
    std::string peer;
    State state = State::ReadPrefix;
    uint8_t prefix[netlib::kFramePrefixSize] = {};
    size_t prefixHave = 0;
    std::vector<uint8_t> buffer; // the payload while reading, the reply frame while writing
    size_t done = 0;             // bytes of buffer read or written so far
    size_t drained = 0;
    bool waitingToWrite = false; // EPOLLOUT is wanted instead of EPOLLIN
    int64_t lastActivity = 0;
    std::list<Connection*>::iterator idlePosition;
};

Server::Server(const ServerLimits& limits, RequestHandler& handler) : m_limits(limits), m_handler(handler) {}

Server::~Server() {
    for (auto& connection : m_connections)
        if (connection)
            close(connection->fd);
    for (int fd : {m_listener, m_wakeFd, m_signalFd, m_spareFd, m_epoll})
        if (fd >= 0)
            close(fd);
}

bool Server::open(const std::string& host, uint16_t port) {
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_epoll < 0 || m_wakeFd < 0) {
        logError("server: cannot create the event loop: %s", std::strerror(errno));
        return false;
    }
    m_listener = openListener(host, port, m_port);
    if (m_listener < 0)
        return false;
    m_spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    for (int fd : {m_listener, m_wakeFd}) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
            logError("server: epoll_ctl: %s", std::strerror(errno));
            return false;
        }
    }
    return true;
}

bool Server::watchSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    m_signalFd = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_signalFd;
    if (m_signalFd < 0 || epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_signalFd, &event) != 0) {
        logError("server: cannot watch signals: %s", std::strerror(errno));
        return false;
    }
    return true;
}

void Server::requestStop() {
    uint64_t one = 1;
    ssize_t ignored = write(m_wakeFd, &one, sizeof one);
    (void)ignored;
}

bool Server::run() {
    epoll_event events[128];
    for (;;) {
        int64_t now = nowMs();
        if (m_stopping && (m_connectionCount == 0 || now >= m_shutdownDeadline))
            break;
        int ready = epoll_wait(m_epoll, events, 128, waitTimeoutMs(now));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            logError("server: epoll_wait: %s", std::strerror(errno));
            return false;
        }
        now = nowMs();
        for (int i = 0; i < ready; ++i) {
            int fd = events[i].data.fd;
            if (fd == m_listener) {
                acceptAll(now);
            } else if (fd == m_wakeFd || fd == m_signalFd) {
                if (fd == m_signalFd) {
                    signalfd_siginfo info{};
                    if (read(m_signalFd, &info, sizeof info) == sizeof info)
                        logInfo("server: signal %u received, stopping", info.ssi_signo);
                } else {
                    uint64_t count = 0;
                    ssize_t ignored = read(m_wakeFd, &count, sizeof count);
                    (void)ignored;
                    logInfo("server: stop requested");
                }
                beginShutdown(now);
            } else if (fd >= 0 && static_cast<size_t>(fd) < m_connections.size() && m_connections[fd]) {
                Connection& connection = *m_connections[fd];
                if (connection.state == Connection::State::Write)
                    onWritable(connection, now);
                else
                    onReadable(connection, now);
            }
        }
        expireIdle(nowMs());
    }
    // Whatever is still open after the grace period is closed unanswered.
    for (auto& connection : m_connections)
        if (connection)
            closeConnection(*connection);
    return true;
}

void Server::beginShutdown(int64_t now) {
    if (m_stopping)
        return;
    m_stopping = true;
    m_shutdownDeadline = now + m_limits.shutdownGraceMs;
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_listener, nullptr);
    close(m_listener);
    m_listener = -1;
    // Requests not complete yet are not waited for; replies being written are given the grace period.
    for (auto& connection : m_connections)
        if (connection && connection->state != Connection::State::Write)
            closeConnection(*connection);
}

void Server::acceptAll(int64_t now) {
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
            if ((errno == EMFILE || errno == ENFILE) && m_spareFd >= 0) {
                // Out of descriptors: free the spare one to take the connection off the queue and refuse it,
                // rather than leave it to wake us again and again.
                logWarn("server: out of file descriptors, refusing a connection");
                close(m_spareFd);
                int refused = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (refused >= 0)
                    close(refused);
                m_spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                return;
            }
            logError("server: accept: %s", std::strerror(errno));
            return;
        }
        if (m_connectionCount >= m_limits.maxConnections) {
            logWarn("conn %s: refused, %d connections open already", addressName(address).c_str(),
                    m_connectionCount);
            close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->peer = addressName(address);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
            logError("conn %s: epoll_ctl: %s", connection->peer.c_str(), std::strerror(errno));
            close(fd);
            continue;
        }
        if (static_cast<size_t>(fd) >= m_connections.size())
            m_connections.resize(static_cast<size_t>(fd) + 1);
        connection->lastActivity = now;
        connection->idlePosition = m_idleOrder.insert(m_idleOrder.end(), connection.get());
        Connection& added = *connection;
        m_connections[fd] = std::move(connection);
        ++m_connectionCount;
        // A client usually sends its request right behind the handshake: read it now rather than after
        // another round of epoll_wait.
        onReadable(added, now);
    }
}

void Server::touch(Connection& connection, int64_t now) {
    connection.lastActivity = now;
    m_idleOrder.splice(m_idleOrder.end(), m_idleOrder, connection.idlePosition);
}

bool Server::consume(Connection& connection, const uint8_t* data, size_t size) {
    while (size > 0) {
        if (connection.state == Connection::State::ReadPrefix) {
            size_t take = std::min(size, netlib::kFramePrefixSize - connection.prefixHave);
            std::memcpy(connection.prefix + connection.prefixHave, data, take);
            connection.prefixHave += take;
            data += take;
            size -= take;
            if (connection.prefixHave < netlib::kFramePrefixSize)
                return true;
            int32_t length = netlib::decodeFramePrefix(connection.prefix);
            // Checked before anything is allocated: a hostile length costs us nothing.
            if (!netlib::isAcceptableFrameLength(length, m_limits.maxRequestBytes) ||
                length < m_limits.minRequestBytes) {
                logWarn("conn %s: refused, request length %d outside %d..%d", connection.peer.c_str(), length,
                        m_limits.minRequestBytes, m_limits.maxRequestBytes);
                return false;
            }
            connection.buffer.resize(static_cast<size_t>(length));
            connection.done = 0;
            connection.state = Connection::State::ReadPayload;
        } else if (connection.state == Connection::State::ReadPayload) {
            size_t take = std::min(size, connection.buffer.size() - connection.done);
            std::memcpy(connection.buffer.data() + connection.done, data, take);
            connection.done += take;
            data += take;
            size -= take;
            if (connection.done == connection.buffer.size())
                return true; // anything after the frame is dropped with the drain
        } else {
            return true;
        }
    }
    return true;
}

void Server::onReadable(Connection& connection, int64_t now) {
    uint8_t chunk[4096];
    for (;;) {
        ssize_t got = recv(connection.fd, chunk, sizeof chunk, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            if (connection.state != Connection::State::Drain)
                logInfo("conn %s: read failed: %s", connection.peer.c_str(), std::strerror(errno));
            closeConnection(connection);
            return;
        }
        if (got == 0) {
            bool nothingYet = connection.state == Connection::State::ReadPrefix && connection.prefixHave == 0;
            if (connection.state != Connection::State::Drain && !nothingYet)
                logInfo("conn %s: closed by the client in the middle of a request", connection.peer.c_str());
            closeConnection(connection);
            return;
        }
        touch(connection, now);
        if (connection.state == Connection::State::Drain) {
            connection.drained += static_cast<size_t>(got);
            if (connection.drained > kMaxDrainBytes) {
                logInfo("conn %s: kept sending after the reply, closed", connection.peer.c_str());
                closeConnection(connection);
                return;
            }
            continue;
        }
        if (!consume(connection, chunk, static_cast<size_t>(got))) {
            closeConnection(connection);
            return;
        }
        if (connection.state == Connection::State::ReadPayload &&
            connection.done == connection.buffer.size()) {
            finishRequest(connection, now);
            return;
        }
    }
}

void Server::finishRequest(Connection& connection, int64_t now) {
    std::vector<uint8_t> reply;
    std::string why;
    if (!m_handler.handleFrame(connection.buffer, reply, why)) {
        logWarn("conn %s: request refused: %s", connection.peer.c_str(), why.c_str());
        closeConnection(connection);
        return;
    }
    connection.buffer = std::move(reply);
    connection.done = 0;
    connection.state = Connection::State::Write;
    // Most replies fit the socket buffer at once; only a reply that does not waits for EPOLLOUT.
    onWritable(connection, now);
}

void Server::onWritable(Connection& connection, int64_t now) {
    while (connection.done < connection.buffer.size()) {
        ssize_t sent = send(connection.fd, connection.buffer.data() + connection.done,
                            connection.buffer.size() - connection.done, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!connection.waitingToWrite && !setEvents(connection, EPOLLOUT)) {
                    closeConnection(connection);
                    return;
                }
                connection.waitingToWrite = true;
                return;
            }
            logInfo("conn %s: write failed: %s", connection.peer.c_str(), std::strerror(errno));
            closeConnection(connection);
            return;
        }
        connection.done += static_cast<size_t>(sent);
        touch(connection, now);
    }
    std::vector<uint8_t>().swap(connection.buffer);
    if (m_stopping) {
        closeConnection(connection);
        return;
    }
    shutdown(connection.fd, SHUT_WR);
    connection.state = Connection::State::Drain;
    if (connection.waitingToWrite && !setEvents(connection, EPOLLIN))
        closeConnection(connection);
}

bool Server::setEvents(Connection& connection, uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.fd = connection.fd;
    if (epoll_ctl(m_epoll, EPOLL_CTL_MOD, connection.fd, &event) != 0) {
        logError("conn %s: epoll_ctl: %s", connection.peer.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

void Server::closeConnection(Connection& connection) {
    int fd = connection.fd;
    m_idleOrder.erase(connection.idlePosition);
    close(fd); // also takes it out of the epoll set
    --m_connectionCount;
    m_connections[fd].reset();
}

void Server::expireIdle(int64_t now) {
    while (!m_idleOrder.empty()) {
        Connection& oldest = *m_idleOrder.front();
        if (now - oldest.lastActivity < m_limits.idleTimeoutMs)
            return;
        if (oldest.state != Connection::State::Drain)
            logInfo("conn %s: idle for %d ms, closed", oldest.peer.c_str(), m_limits.idleTimeoutMs);
        closeConnection(oldest);
    }
}

int Server::waitTimeoutMs(int64_t now) const {
    int64_t wait = -1;
    if (!m_idleOrder.empty())
        wait = std::max<int64_t>(0, m_idleOrder.front()->lastActivity + m_limits.idleTimeoutMs - now);
    if (m_stopping) {
        int64_t untilDeadline = std::max<int64_t>(0, m_shutdownDeadline - now);
        wait = wait < 0 ? untilDeadline : std::min(wait, untilDeadline);
    }
    return static_cast<int>(wait);
}

} // namespace srv
