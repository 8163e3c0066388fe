/*
 * Wraps one blocking TCP socket so that a test can send any bytes in any pieces and watch how the
 * server reacts. connect() comes first, since the other calls work on the socket it opens, and the
 * destructor closes it. Replies are read as a length prefix followed by an enciphered message.
 */
#include "support/RawConnection.h"

#include "netlib/Frame.h"
#include "netlib/SPEncrypt2_0.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace srv::testing {

RawConnection::~RawConnection() {
    if (m_fd >= 0)
        close(m_fd);
}

bool RawConnection::connect(unsigned short port, const char* fromAddress) {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd >= 0 && fromAddress) {
        // The source port stays 0, so the system picks a free one on the given address.
        sockaddr_in from{};
        from.sin_family = AF_INET;
        if (inet_pton(AF_INET, fromAddress, &from.sin_addr) != 1 ||
            bind(m_fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)
            return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

void RawConnection::sendEachWriteAtOnce() {
    int one = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

void RawConnection::resetOnClose() {
    // Lingering switched on with a time of zero makes close() drop unsent data and send a reset.
    linger now{1, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
}

bool RawConnection::send(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t sent = ::send(m_fd, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool RawConnection::readExactly(uint8_t* out, size_t size, int timeoutMs) {
    // One recv may return only part of the data, so the loop goes on until size bytes are in; the
    // timeout starts anew for each part.
    while (size > 0) {
        pollfd ready{m_fd, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0)
            return false;
        ssize_t got = recv(m_fd, out, size, 0);
        if (got <= 0)
            return false;
        out += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool RawConnection::readReply(uint32_t key, std::vector<uint8_t>& message, int timeoutMs) {
    uint8_t prefix[netlib::kFramePrefixSize];
    if (!readExactly(prefix, sizeof prefix, timeoutMs))
        return false;
    int32_t length = netlib::decodeFramePrefix(prefix);
    // Checked before the resize, so a garbled prefix cannot ask for a negative size or more than
    // 1048576 bytes.
    if (length < 0 || length > (1 << 20))
        return false;
    message.resize(static_cast<size_t>(length));
    if (!readExactly(message.data(), message.size(), timeoutMs))
        return false;
    SPEncrypt2_0_Decode(message.data(), length, key);
    return true;
}

bool RawConnection::closedUnanswered(int timeoutMs) {
    pollfd ready{m_fd, POLLIN, 0};
    // Silence until the timeout means the connection is still open, which is not a close.
    if (poll(&ready, 1, timeoutMs) <= 0)
        return false;
    uint8_t byte = 0;
    ssize_t got = recv(m_fd, &byte, 1, 0);
    // An orderly close reads as 0 bytes, and a reset also counts as closed. A byte received means
    // that the server did answer.
    return got == 0 || (got < 0 && errno == ECONNRESET);
}

} // namespace srv::testing
