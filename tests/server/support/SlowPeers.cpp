/*
 * Drives many non-blocking connections from one thread, in rounds. run() first connects each peer,
 * then per round looks for a close, sends one byte and replaces the connections that ended. The
 * peers belong to that thread while it runs, so stop() joins it before closing them; the counters
 * are atomic because other threads read them meanwhile.
 */
#include "support/SlowPeers.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace srv::testing {
namespace {

uint32_t groupAddress(int index) {
    return 0x7F0A0000u + static_cast<uint32_t>(index) + 1; // 127.10.0.1 and on
}

} // namespace

std::string slowPeerAddress(int index) {
    in_addr address{htonl(groupAddress(index))};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

SlowPeers::SlowPeers(SlowPeerOptions options) : m_options(std::move(options)) {
    m_peers.resize(static_cast<size_t>(m_options.peers));
}

void SlowPeers::start() {
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

// A second call, such as the destructor's, finds nothing to join or close. The connection totals
// are kept.
void SlowPeers::stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (Peer& peer : m_peers) {
        if (peer.fd >= 0)
            close(peer.fd);
        peer.fd = -1;
    }
    m_open = 0;
}

// On failure fd stays -1 and the next round tries again.
void SlowPeers::reconnect(Peer& peer, int index) {
    if (peer.fd >= 0) {
        close(peer.fd);
        --m_open;
    }
    // Also sets sent to 0, so the new connection starts at the first drip byte.
    peer = {};
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    // With 10 addresses, peers 0, 10 and 20 share 127.10.0.1. The port stays 0, so the system
    // picks one; addresses must not be 0.
    from.sin_addr.s_addr = htonl(groupAddress(index % m_options.addresses));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_options.port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
        close(fd);
        return;
    }
    peer.fd = fd;
    ++m_connects;
    ++m_open;
}

void SlowPeers::run() {
    {
        std::lock_guard round(m_round);
        for (size_t i = 0; i < m_peers.size() && !m_stop; ++i)
            reconnect(m_peers[i], static_cast<int>(i));
    }
    while (!m_stop) {
        // Taken before the lock, so time spent in the round or in a pause counts towards the
        // interval.
        auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_options.dripIntervalMs);
        std::unique_lock round(m_round);
        for (size_t i = 0; i < m_peers.size() && !m_stop; ++i) {
            Peer& peer = m_peers[i];
            if (peer.fd < 0) {
                reconnect(peer, static_cast<int>(i));
                continue;
            }
            // Whatever the server sent (an answer, the end of the stream) means it let this one go.
            uint8_t sink[256];
            ssize_t got = recv(peer.fd, sink, sizeof sink, 0);
            // ENOTCONN and EAGAIN do not count as gone, since the handshake may still be under
            // way.
            bool gone = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN);
            if (!gone && !m_options.drip.empty()) {
                // With 3 drip bytes and 4 sent, index 1 is next. A byte that could not be sent is
                // not counted and is tried again next round.
                uint8_t byte = m_options.drip[peer.sent % m_options.drip.size()];
                ssize_t sent = send(peer.fd, &byte, 1, MSG_NOSIGNAL);
                if (sent == 1)
                    ++peer.sent;
                else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN)
                    gone = true;
            }
            if (gone) {
                ++m_closed;
                reconnect(peer, static_cast<int>(i));
            }
        }
        ++m_rounds;
        // Unlocked before the wait, so pause() can get in between rounds; the short sleeps let
        // stop() return without waiting out the interval.
        round.unlock();
        while (!m_stop && std::chrono::steady_clock::now() < next)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace srv::testing
