/*
 * Parses IPv4 listen addresses, opens listening sockets and writes socket addresses as text.
 * parseListenAddress changes host and port only when the whole text is good. openListener returns
 * a descriptor the caller must close, or -1 after logging why.
 */
#include "srv/Sockets.h"

#include "srv/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace srv {

bool parseListenAddress(std::string_view text, std::string& host, uint16_t& port) {
    size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size())
        return false;
    std::string address(text.substr(0, colon));
    in_addr parsed{};
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        return false;
    std::string_view portText = text.substr(colon + 1);
    // 70000 fits in unsigned, so the comparison below refuses it before the cast could turn it
    // into 4464.
    unsigned value = 0;
    auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
    if (error != std::errc() || end != portText.data() + portText.size() || value > 65535)
        return false;
    host = std::move(address);
    port = static_cast<uint16_t>(value);
    return true;
}

int openListener(const std::string& host, uint16_t port, uint16_t& boundPort, bool reusePort) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        logError("listen: %s is not a dotted IPv4 address", host.c_str());
        return -1;
    }
    // Setting both flags in the call itself leaves no moment in which a program started by another
    // thread could inherit the socket.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        logError("listen: socket: %s", std::strerror(errno));
        return -1;
    }
    // A restarted server must be able to bind again while old connections sit in TIME_WAIT.
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // This must come before bind, and the other sockets sharing the address need the option as
    // well.
    if (reusePort && setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) != 0) {
        logError("listen: SO_REUSEPORT: %s", std::strerror(errno));
        close(fd);
        return -1;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, SOMAXCONN) != 0) {
        // Logged before close, which may change errno.
        logError("listen: cannot listen on %s:%u: %s", host.c_str(), port, std::strerror(errno));
        close(fd);
        return -1;
    }
    socklen_t length = sizeof address;
    // For port 0 the kernel picks a free port, and only the bound socket can tell which.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    boundPort = ntohs(address.sin_port);
    return fd;
}

std::string addressName(const sockaddr_in& address) {
    if (address.sin_family != AF_INET)
        return "?";
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

} // namespace srv
