/*
 * Plays the server side of the protocol on a background thread, so that tests can drive the client
 * against known behaviour. The constructor opens the listening socket and starts run(), which
 * accepts a connection, hands it to the script and closes it when the script returns. Scripts read
 * and write through PeerConnection, which uses the peer's key and stores deciphered requests under
 * a mutex for the test thread to copy. A stop flag, polled about every 20 ms, ends the accept loop
 * and any silent wait.
 */
#include "ScriptedPeer.h"

#include "netlib/Frame.h"
#include "netlib/SPEncrypt2_0.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace netlib_test {
namespace {

bool readExactly(int fd, std::uint8_t* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        // A stream may deliver a frame in pieces, so each call asks for just the bytes still due.
        const ssize_t count = recv(fd, out + got, size - got, 0);
        if (count <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(count);
    }
    return true;
}

void writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t sent = 0;
    while (sent < size) {
        // Without MSG_NOSIGNAL, writing to a client that has already closed would raise SIGPIPE
        // and end the whole test process.
        const ssize_t count = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(count);
    }
}

} // namespace

bool PeerConnection::readRequest(Bytes& message) {
    std::uint8_t prefix[4];
    if (!readExactly(m_fd, prefix, sizeof prefix)) {
        return false;
    }
    const std::int32_t length = netlib::decodeFramePrefix(prefix);
    // Checked before the buffer is sized, so a garbled prefix cannot ask for more than 16 MiB.
    if (length < 0 || length > (1 << 24)) {
        return false;
    }
    message.assign(static_cast<std::size_t>(length), 0);
    if (!readExactly(m_fd, message.data(), message.size())) {
        return false;
    }
    // Deciphered in place before recording, so tests compare requests with the plain message.
    SPEncrypt2_0_Decode(message.data(), length, m_peer.key());
    m_peer.record(message);
    return true;
}

void PeerConnection::writeRaw(const Bytes& bytes) {
    writeAll(m_fd, bytes.data(), bytes.size());
}

void PeerConnection::writeRaw(const std::vector<char>& bytes) {
    writeAll(m_fd, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void PeerConnection::writeFrame(const std::vector<char>& message) {
    writeRaw(netlib::sealFrame(message.data(), message.size(), m_peer.key()));
}

void PeerConnection::waitForClose() {
    while (!m_peer.stopping()) {
        pollfd wait{m_fd, POLLIN, 0};
        // The short timeout lets the loop look at the stop flag even when the client sends
        // nothing.
        if (poll(&wait, 1, 20) > 0) {
            std::uint8_t sink[256];
            // Incoming bytes are thrown away, which keeps the client's sends from stalling on a
            // full buffer.
            if (recv(m_fd, sink, sizeof sink, 0) <= 0) {
                return;
            }
        }
    }
}

ScriptedPeer::ScriptedPeer(Script script, std::uint32_t key) : m_script(std::move(script)), m_key(key) {
    m_listenFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_listenFd < 0 || bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(m_listenFd, 8) != 0 ||
        getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("the scripted peer cannot listen on 127.0.0.1");
    }
    // The address was bound with port 0, so the real port is known only after getsockname has
    // filled it in.
    m_port = ntohs(address.sin_port);
    // Started last, because run() uses the listening socket at once.
    m_thread = std::thread([this] { run(); });
}

ScriptedPeer::~ScriptedPeer() {
    // The order matters: the flag lets run() finish, the join waits for it, and only then is the
    // socket it polls closed.
    m_stop = true;
    m_thread.join();
    close(m_listenFd);
}

std::vector<Bytes> ScriptedPeer::requests() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void ScriptedPeer::record(const Bytes& request) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(request);
}

void ScriptedPeer::run() {
    while (!m_stop) {
        pollfd wait{m_listenFd, POLLIN, 0};
        if (poll(&wait, 1, 20) <= 0) {
            continue;
        }
        const int fd = accept(m_listenFd, nullptr, nullptr);
        if (fd < 0) {
            continue;
        }
        // Counted before the script runs, so a client that holds its answer already finds itself
        // counted.
        ++m_connections;
        PeerConnection connection(fd, *this);
        m_script(connection);
        close(fd);
    }
}

ScriptedPeer::Script answerWith(std::vector<char> reply) {
    // The reply is captured by value because the script outlives this call.
    return [reply](PeerConnection& connection) {
        Bytes request;
        if (connection.readRequest(request)) {
            connection.writeFrame(reply);
        }
    };
}

ScriptedPeer::Script staySilent() {
    return [](PeerConnection& connection) { connection.waitForClose(); };
}

ScriptedPeer::Script closeAtOnce() {
    return [](PeerConnection&) {};
}

} // namespace netlib_test
