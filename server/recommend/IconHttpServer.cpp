#include "recommend/IconHttpServer.h"

#include "recommend/HttpRequest.h"
#include "srv/Log.h"
#include "srv/Sockets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace recommendd {
namespace {

int64_t nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// After the answer, bytes a client still sends are read and dropped, but not without end.
constexpr size_t kMaxDrainBytes = size_t{64} * 1024;

} // namespace

struct IconHttpServer::Connection {
    enum class State { ReadHead, Write, Drain };

    int fd = -1;
    std::string peer;
    State state = State::ReadHead;
    std::string head;         // the request head as received so far
    std::vector<uint8_t> out; // the answer, head and body
    size_t written = 0;
    size_t drained = 0;
    bool waitingToWrite = false;
    int64_t lastActivity = 0;
    std::list<Connection*>::iterator deadlinePosition;
};

IconHttpServer::IconHttpServer(const HttpLimits& limits, const IconFolder& icons)
    : m_limits(limits), m_icons(icons) {}

IconHttpServer::~IconHttpServer() {
    for (auto& connection : m_connections)
        if (connection)
            close(connection->fd);
    for (int fd : {m_listener, m_wakeFd, m_epoll})
        if (fd >= 0)
            close(fd);
}

bool IconHttpServer::open(const std::string& host, uint16_t port) {
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_epoll < 0 || m_wakeFd < 0) {
        srv::logError("http: cannot create the event loop: %s", std::strerror(errno));
        return false;
    }
    m_listener = srv::openListener(host, port, m_port);
    if (m_listener < 0)
        return false;
    for (int fd : {m_listener, m_wakeFd}) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
            srv::logError("http: epoll_ctl: %s", std::strerror(errno));
            return false;
        }
    }
    return true;
}

void IconHttpServer::requestStop() {
    uint64_t one = 1;
    ssize_t ignored = write(m_wakeFd, &one, sizeof one);
    (void)ignored;
}

bool IconHttpServer::run() {
    epoll_event events[64];
    for (;;) {
        int ready = epoll_wait(m_epoll, events, 64, waitTimeoutMs(nowMs()));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            srv::logError("http: epoll_wait: %s", std::strerror(errno));
            return false;
        }
        int64_t now = nowMs();
        for (int i = 0; i < ready; ++i) {
            int fd = events[i].data.fd;
            if (fd == m_wakeFd)
                return true; // answers in flight are small; they are not waited for
            if (fd == m_listener) {
                acceptAll(now);
            } else if (fd >= 0 && static_cast<size_t>(fd) < m_connections.size() && m_connections[fd]) {
                Connection& connection = *m_connections[fd];
                if (connection.state == Connection::State::Write)
                    onWritable(connection, now);
                else
                    onReadable(connection, now);
            }
        }
        expire(nowMs());
    }
}

void IconHttpServer::acceptAll(int64_t now) {
    for (int batch = 0; batch < 256; ++batch) {
        sockaddr_in address{};
        socklen_t addressLength = sizeof address;
        int fd = accept4(m_listener, reinterpret_cast<sockaddr*>(&address), &addressLength,
                         SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                srv::logError("http: accept: %s", std::strerror(errno));
            return;
        }
        if (m_connectionCount >= m_limits.maxConnections) {
            srv::logWarn("http %s: refused, %d connections open already", srv::addressName(address).c_str(),
                         m_connectionCount);
            close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->peer = srv::addressName(address);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
            srv::logError("http %s: epoll_ctl: %s", connection->peer.c_str(), std::strerror(errno));
            close(fd);
            continue;
        }
        if (static_cast<size_t>(fd) >= m_connections.size())
            m_connections.resize(static_cast<size_t>(fd) + 1);
        connection->lastActivity = now;
        connection->deadlinePosition = m_deadlineOrder.insert(m_deadlineOrder.end(), connection.get());
        Connection& added = *connection;
        m_connections[fd] = std::move(connection);
        ++m_connectionCount;
        onReadable(added, now);
    }
}

void IconHttpServer::touch(Connection& connection, int64_t now) {
    connection.lastActivity = now;
    m_deadlineOrder.splice(m_deadlineOrder.end(), m_deadlineOrder, connection.deadlinePosition);
}

void IconHttpServer::onReadable(Connection& connection, int64_t now) {
    char chunk[4096];
    for (;;) {
        // While the head is read, never take more than the head may hold (plus one byte to see it overflow).
        size_t room = sizeof chunk;
        if (connection.state == Connection::State::ReadHead)
            room = std::min(room, kMaxHttpHeadBytes + 1 - connection.head.size());
        ssize_t got = recv(connection.fd, chunk, room, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                closeConnection(connection);
            return;
        }
        if (got == 0) {
            closeConnection(connection);
            return;
        }
        if (connection.state == Connection::State::Drain) {
            connection.drained += static_cast<size_t>(got);
            touch(connection, now);
            if (connection.drained > kMaxDrainBytes) {
                closeConnection(connection);
                return;
            }
            continue;
        }
        // Head bytes do not count as activity: a head must be complete within the time-out of the accept.
        connection.head.append(chunk, static_cast<size_t>(got));
        if (httpHeadLength(connection.head) != 0 || connection.head.size() > kMaxHttpHeadBytes) {
            answer(connection, now);
            return;
        }
    }
}

void IconHttpServer::answer(Connection& connection, int64_t now) {
    size_t headLength = httpHeadLength(connection.head);
    HttpRequestLine line;
    std::string name;
    std::vector<uint8_t> body;
    int status = 200;
    const char* type = "text/plain; charset=utf-8";
    if (headLength == 0 || headLength > kMaxHttpHeadBytes) {
        status = 431;
    } else if (!parseRequestLine(std::string_view(connection.head).substr(0, headLength), line)) {
        status = 400;
    } else if (line.version != "HTTP/1.1" && line.version != "HTTP/1.0") {
        status = 505;
    } else if (line.method != "GET" && line.method != "HEAD") {
        status = 405;
    } else if (!iconNameFromTarget(line.target, name)) {
        status = line.target.empty() || line.target.front() != '/' ? 400 : 404;
    } else if (!m_icons.find(name, body)) {
        status = 404;
    } else {
        type = contentTypeFor(name);
    }
    if (status != 200) {
        const char* text = status == 404 ? "not found\n" : "refused\n";
        body.assign(text, text + std::strlen(text));
    }
    srv::logInfo("http %s: %s %s -> %d", connection.peer.c_str(), srv::printable(line.method).c_str(),
                 srv::printable(line.target).c_str(), status);
    std::string head = responseHead(status, type, body.size());
    connection.out.assign(head.begin(), head.end());
    if (line.method != "HEAD")
        connection.out.insert(connection.out.end(), body.begin(), body.end());
    std::string().swap(connection.head);
    connection.state = Connection::State::Write;
    touch(connection, now);
    onWritable(connection, now);
}

void IconHttpServer::onWritable(Connection& connection, int64_t now) {
    while (connection.written < connection.out.size()) {
        ssize_t sent = send(connection.fd, connection.out.data() + connection.written,
                            connection.out.size() - connection.written, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!connection.waitingToWrite) {
                    epoll_event event{};
                    event.events = EPOLLOUT;
                    event.data.fd = connection.fd;
                    if (epoll_ctl(m_epoll, EPOLL_CTL_MOD, connection.fd, &event) != 0) {
                        closeConnection(connection);
                        return;
                    }
                    connection.waitingToWrite = true;
                }
                return;
            }
            closeConnection(connection);
            return;
        }
        connection.written += static_cast<size_t>(sent);
        touch(connection, now);
    }
    std::vector<uint8_t>().swap(connection.out);
    // Half-close and drain, so that unread request bytes never turn the close into a reset that could
    // destroy the answer in flight.
    shutdown(connection.fd, SHUT_WR);
    connection.state = Connection::State::Drain;
    if (connection.waitingToWrite) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = connection.fd;
        if (epoll_ctl(m_epoll, EPOLL_CTL_MOD, connection.fd, &event) != 0)
            closeConnection(connection);
    }
}

void IconHttpServer::closeConnection(Connection& connection) {
    int fd = connection.fd;
    m_deadlineOrder.erase(connection.deadlinePosition);
    close(fd);
    --m_connectionCount;
    m_connections[fd].reset();
}

void IconHttpServer::expire(int64_t now) {
    while (!m_deadlineOrder.empty()) {
        Connection& oldest = *m_deadlineOrder.front();
        if (now - oldest.lastActivity < m_limits.idleTimeoutMs)
            return;
        if (oldest.state != Connection::State::Drain)
            srv::logInfo("http %s: no whole request or no progress in %d ms, closed", oldest.peer.c_str(),
                         m_limits.idleTimeoutMs);
        closeConnection(oldest);
    }
}

int IconHttpServer::waitTimeoutMs(int64_t now) const {
    if (m_deadlineOrder.empty())
        return -1;
    return static_cast<int>(
        std::max<int64_t>(0, m_deadlineOrder.front()->lastActivity + m_limits.idleTimeoutMs - now));
}

} // namespace recommendd
