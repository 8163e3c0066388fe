/*
 * Serves one icon per connection on top of the shared event loop, which calls back into this
 * class. Received bytes gather in the connection's head until the blank line or the size limit is
 * reached; then answer picks a status, builds the whole response in memory and hands it to the
 * loop. The head doubles as state: a non-empty head means a request is under way.
 */
#include "recommend/IconHttpServer.h"

#include "recommend/HttpRequest.h"
#include "srv/Log.h"

#include <algorithm>
#include <cstring>

namespace recommendd {

// The loop knows only the base type. The casts in the callbacks hold because newConnection creates
// nothing else.
struct IconHttpServer::Connection : srv::LoopConnection {
    std::string head; // the request head as received so far
};

// The folder is kept by reference and must outlive the server.
IconHttpServer::IconHttpServer(const HttpLimits& limits, const IconFolder& icons)
    : m_icons(icons), m_loop({limits.maxConnections, limits.idleTimeoutMs, 0, limits.requestDeadlineMs,
                              limits.drainDeadlineMs, limits.maxConnectionsPerPeer},
                             *this, "http", "http") {}

std::unique_ptr<srv::LoopConnection> IconHttpServer::newConnection() {
    return std::make_unique<Connection>();
}

size_t IconHttpServer::readRoom(const srv::LoopConnection& base, size_t chunk) const {
    // Never take more than the head may hold (plus one byte to see it overflow).
    const auto& connection = static_cast<const Connection&>(base);
    // The subtraction cannot wrap: received answers as soon as the head passes the limit, so a
    // head still being read is at most kMaxHttpHeadBytes long. At exactly that length there is
    // room for one byte more.
    return std::min(chunk, kMaxHttpHeadBytes + 1 - connection.head.size());
}

bool IconHttpServer::midRequest(const srv::LoopConnection& base) const {
    return !static_cast<const Connection&>(base).head.empty();
}

void IconHttpServer::logExpiry(const srv::LoopConnection& connection, const std::string& why) const {
    srv::logInfo("http %s: %s, closed", connection.peer.c_str(), why.c_str());
}

bool IconHttpServer::received(srv::LoopConnection& base, const uint8_t* data, size_t size, int64_t now) {
    // Head bytes do not count as activity: a head must be complete within the time-out of the accept.
    auto& connection = static_cast<Connection&>(base);
    connection.head.append(reinterpret_cast<const char*>(data), size);
    // Zero from httpHeadLength means the head has not ended yet. Without the size test, a head
    // that never ends would never be answered.
    if (httpHeadLength(connection.head) != 0 || connection.head.size() > kMaxHttpHeadBytes) {
        answer(connection, now);
        return false;
    }
    return true;
}

void IconHttpServer::answer(Connection& connection, int64_t now) {
    size_t headLength = httpHeadLength(connection.head);
    HttpRequestLine line;
    std::string name;
    std::vector<uint8_t> body;
    int status = 200;
    const char* type = "text/plain; charset=utf-8";
    // A head can also end on the one byte readRoom allows past the limit; it is complete then but
    // still too long.
    if (headLength == 0 || headLength > kMaxHttpHeadBytes) {
        status = 431;
    } else if (!parseRequestLine(std::string_view(connection.head).substr(0, headLength), line)) {
        status = 400;
    } else if (line.version != "HTTP/1.1" && line.version != "HTTP/1.0") {
        status = 505;
    } else if (line.method != "GET" && line.method != "HEAD") {
        status = 405;
    } else if (!iconNameFromTarget(line.target, name)) {
        // A target without a leading '/' is a malformed request and gets 400. A refused name such
        // as "/../x" gets the same 404 as a missing icon.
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
    // The length is that of the full body even for HEAD, which gets the same head as GET but no
    // bytes after it.
    std::string head = responseHead(status, type, body.size());
    std::vector<uint8_t> out(head.begin(), head.end());
    if (line.method != "HEAD")
        out.insert(out.end(), body.begin(), body.end());
    // Swapping with an empty string releases the buffer, which clear() need not do, and makes
    // midRequest false while the answer is written. Bytes received after the head are dropped with
    // it.
    std::string().swap(connection.head);
    m_loop.answer(connection, std::move(out), now);
}

} // namespace recommendd
