/*
 * Opens a new loopback connection for each exchange, sends the request bytes, collects what comes
 * back until the server closes or falls silent, and splits it into status, headers and body. A
 * failed connection or an answer that is not HTTP/1.1 leaves the status at 0.
 */
#include "support/HttpGet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace srv::testing {

HttpAnswer httpExchange(unsigned short port, const std::string& request, int timeoutMs) {
    HttpAnswer answer;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            close(fd);
        return answer;
    }
    for (size_t sent = 0; sent < request.size();) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test.
        ssize_t done = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (done <= 0)
            break; // the server may refuse before reading it all; its answer is still worth reading
        sent += static_cast<size_t>(done);
    }
    std::string received;
    char chunk[4096];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        // The limit applies to each wait, not to the whole exchange.
        if (poll(&ready, 1, timeoutMs) <= 0)
            break;
        ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            break;
        received.append(chunk, static_cast<size_t>(got));
    }
    close(fd);
    size_t end = received.find("\r\n\r\n");
    if (received.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos)
        return answer;
    // In "HTTP/1.1 404 Not Found" the code is the three characters from position 9.
    answer.status = std::stoi(received.substr(9, 3));
    answer.headers = received.substr(0, end);
    answer.body = received.substr(end + 4);
    return answer;
}

HttpAnswer httpGet(unsigned short port, const std::string& target) {
    return httpExchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

} // namespace srv::testing
