/*
 * Reads one length-prefixed request from a connection, hands its payload to the RequestHandler and
 * sends the reply. The loop calls received, consume sorts the bytes into prefix and payload, and
 * finishRequest runs once the payload is whole. The reply goes out at once or, if the handler
 * holds answers, waits in m_heldReplies until settle passes the whole batch to the handler and
 * then answers. m_held and m_heldReplies are matched by index, so they must grow and be cleared
 * together.
 */
#include "srv/Server.h"

#include "netlib/Frame.h"
#include "srv/Log.h"

#include <algorithm>
#include <cstring>

namespace srv {

// How far one request has come. The payload is sized to the announced length as soon as the prefix
// is whole, so done, not payload.size(), tells how much has arrived.
struct Server::Connection : LoopConnection {
    enum class Reading { Prefix, Payload };

    Reading reading = Reading::Prefix;
    uint8_t prefix[netlib::kFramePrefixSize] = {};
    size_t prefixHave = 0;
    std::vector<uint8_t> payload;
    size_t done = 0; // bytes of the payload read so far
};

Server::Server(const ServerLimits& limits, RequestHandler& handler)
    : m_limits(limits), m_handler(handler),
      m_loop({limits.maxConnections, limits.idleTimeoutMs, limits.shutdownGraceMs, limits.requestDeadlineMs,
              limits.drainDeadlineMs, limits.maxConnectionsPerPeer},
             *this, "server", "conn") {}

std::unique_ptr<LoopConnection> Server::newConnection() {
    return std::make_unique<Connection>();
}

size_t Server::readRoom(const LoopConnection&, size_t chunk) const {
    return chunk;
}

bool Server::midRequest(const LoopConnection& base) const {
    const auto& connection = static_cast<const Connection&>(base);
    // A single byte of the prefix is enough to count as a request under way.
    return connection.reading != Connection::Reading::Prefix || connection.prefixHave != 0;
}

void Server::logExpiry(const LoopConnection& connection, const std::string& why) const {
    logInfo("conn %s: %s, closed", connection.peer.c_str(), why.c_str());
}

bool Server::received(LoopConnection& base, const uint8_t* data, size_t size, int64_t now) {
    auto& connection = static_cast<Connection&>(base);
    m_loop.touch(connection, now);
    if (!consume(connection, data, size)) {
        m_loop.close(connection);
        return false;
    }
    // The state must be tested too: before the prefix is whole, done and payload.size() are both 0
    // and would look like a finished request.
    if (connection.reading == Connection::Reading::Payload && connection.done == connection.payload.size()) {
        finishRequest(connection, now);
        return false;
    }
    return true;
}

bool Server::consume(Connection& connection, const uint8_t* data, size_t size) {
    // A read may end inside the prefix or the payload, or hold parts of both, so progress is kept
    // in the connection between calls. With an announced length of 100, payload reads of 60 and 70
    // bytes take 60 and then 40; the last 30 are not copied.
    while (size > 0) {
        if (connection.reading == Connection::Reading::Prefix) {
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
                logWarning("conn %s: refused, request length %d outside %d..%d", connection.peer.c_str(),
                           length, m_limits.minRequestBytes, m_limits.maxRequestBytes);
                return false;
            }
            connection.payload.resize(static_cast<size_t>(length));
            connection.done = 0;
            connection.reading = Connection::Reading::Payload;
        } else if (connection.reading == Connection::Reading::Payload) {
            size_t take = std::min(size, connection.payload.size() - connection.done);
            std::memcpy(connection.payload.data() + connection.done, data, take);
            connection.done += take;
            data += take;
            size -= take;
            if (connection.done == connection.payload.size())
                return true; // anything after the frame is dropped with the drain
        } else {
            return true;
        }
    }
    return true;
}

void Server::finishRequest(Connection& connection, int64_t now) {
    std::vector<uint8_t> reply;
    std::string why;
    // A refused request gets no reply; the reason goes to the log and the connection is closed.
    if (!m_handler.handleFrame({connection.peerAddress, now}, connection.payload, reply, why)) {
        logWarning("conn %s: request refused: %s", connection.peer.c_str(), why.c_str());
        m_loop.close(connection);
        return;
    }
    // Swapping with an empty vector gives the memory back while the reply waits or is sent;
    // clear() would keep the capacity.
    std::vector<uint8_t>().swap(connection.payload);
    if (m_handler.answerHeld()) {
        m_loop.hold(connection);
        // This is a bare pointer, so a held connection must stay alive until settle has answered
        // it.
        m_held.push_back(&connection);
        m_heldReplies.push_back(std::move(reply));
        return;
    }
    m_loop.answer(connection, std::move(reply), now);
}

void Server::settle(int64_t now) {
    if (m_held.empty())
        return;
    // The handler must keep the number and order of the replies, because reply i goes to
    // connection i.
    m_handler.settleHeld(m_heldReplies);
    for (size_t i = 0; i < m_held.size(); ++i)
        m_loop.answer(*m_held[i], std::move(m_heldReplies[i]), now);
    m_held.clear();
    m_heldReplies.clear();
}

} // namespace srv
