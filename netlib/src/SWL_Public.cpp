/*
 * Wraps IPv4 sockets in small functions that report failure through their result and log many
 * failures through SWL_PrintError. A TCP socket is created, bound, then connected or set
 * listening, and the finished descriptor goes into a CSWL_TCP_Handle; UDP sockets and accepted
 * connections stay plain descriptors. Sockets made here are non-blocking, so after a -1 from a
 * send or receive the caller asks SWL_EWOULDBLOCK at once whether to try again. Callers pass
 * addresses in network byte order and ports in host order.
 */
#include "netlib/SWL_Public.h"

#include "netlib/CSWL_TCP_Handle.h"
#include "netlib/PUB_Numbers.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr const char* kFile = "SWL_Public";

// Counts SWL_Init calls not yet matched by SWL_Quit; it never goes below zero.
std::atomic<int> g_startCount{0};

// ip goes in unchanged because it is already in network order, as SWL_inet_aton yields it; only
// port is converted here. Converting ip as well would reverse its bytes on a little-endian host.
sockaddr_in ipv4Address(unsigned long ip, unsigned short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = static_cast<in_addr_t>(ip);
    address.sin_port = htons(port);
    return address;
}

bool setNonBlocking(int s) {
    // F_SETFL replaces the status flags, so the present ones are read first and kept.
    const int flags = fcntl(s, F_GETFL, 0);
    return flags != -1 && fcntl(s, F_SETFL, flags | O_NONBLOCK) != -1;
}

// A non-blocking socket of the given kind with SO_REUSEADDR; -1 and logged on failure.
int createSocket(int kind, const char* function, int socketLine, int optionLine) {
    const int s = socket(AF_INET, kind, 0);
    if (s == -1) {
        SWL_PrintError(kFile, function, socketLine);
        return -1;
    }
    const int reuse = 1;
    if (setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 || !setNonBlocking(s)) {
        SWL_PrintError(kFile, function, optionLine);
        close(s);
        return -1;
    }
    return s;
}

} // namespace

int SWL_Init() {
    // fetch_add returns the count before the addition, so only a call that raises it from 0 to 1
    // sets the signal handling.
    if (g_startCount.fetch_add(1) == 0) {
        // A write to a closed connection then fails with EPIPE instead of ending the process.
        std::signal(SIGPIPE, SIG_IGN);
    }
    return 0;
}

int SWL_Quit() {
    int count = g_startCount.load();
    // A failed exchange reloads count, so the loop tests for zero again and surplus SWL_Quit calls
    // leave the counter at 0. SIGPIPE stays ignored afterwards.
    while (count > 0 && !g_startCount.compare_exchange_weak(count, count - 1)) {
    }
    return 0;
}

void SWL_PrintError(const char* file, const char* function, int line) {
    DBT_CLIENT_LIB::PUB_PrintError(file, function, line);
}

int SWL_Closesocket(int s) {
    return close(s);
}

int SWL_TCP_Shutdown(int s, int how) {
    return shutdown(s, how);
}

int SWL_TCP_CreateSocket() {
    return createSocket(SOCK_STREAM, "_SWL_TCP_CreateSocket", 83, 90);
}

int SWL_Bind(int s, unsigned long ip, unsigned short port) {
    const sockaddr_in address = ipv4Address(ip, port);
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        SWL_PrintError(kFile, "_SWL_Bind", 67);
        return -1;
    }
    return 0;
}

// timeoutMs 0 starts the connection and returns 1 without waiting; a negative value makes poll
// wait without limit. A refused start, a timeout and a failed poll give -1. The socket is left
// open in every case, so the caller has to close it.
int _SWL_TCP_Connect(int s, unsigned long ip, unsigned short port, int timeoutMs) {
    const sockaddr_in address = ipv4Address(ip, port);
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno == EISCONN) {
            return 0;
        }
        // A non-blocking connect normally reports EINPROGRESS while the handshake still runs,
        // which is no failure.
        if (errno != EINPROGRESS && errno != EAGAIN) {
            SWL_PrintError(kFile, "_SWL_TCP_Connect", 184);
            return -1;
        }
    }
    if (timeoutMs == 0) {
        return 1;
    }
    // One wait for writability or an error. poll rather than select: a descriptor number above
    // FD_SETSIZE would overrun a select set.
    pollfd waitFor{};
    waitFor.fd = s;
    waitFor.events = POLLOUT | POLLPRI;
    const int ready = poll(&waitFor, 1, timeoutMs);
    if (ready <= 0) {
        SWL_PrintError(kFile, "_SWL_TCP_Connect", 215);
        return -1;
    }
    if ((waitFor.revents & POLLOUT) != 0) {
        return 0;
    }
    if ((waitFor.revents & (POLLPRI | POLLERR | POLLHUP)) != 0) {
        return -1;
    }
    return 1;
}

// Binding comes before connecting so that localPort becomes the source port; 0 lets the system
// choose one. Only result 0 from _SWL_TCP_Connect yields a handle, so timeoutMs 0, which gives 1
// there, ends with the socket closed and a null result.
CSWL_TCP_Handle* SWL_TCP_Connect(unsigned short remotePort, unsigned long ip, unsigned short localPort,
                                 int timeoutMs) {
    const int s = SWL_TCP_CreateSocket();
    if (s == -1) {
        SWL_PrintError(kFile, "SWL_TCP_Connect", 346);
        return nullptr;
    }
    if (SWL_Bind(s, INADDR_ANY, localPort) != 0 || _SWL_TCP_Connect(s, ip, remotePort, timeoutMs) != 0) {
        SWL_Closesocket(s);
        return nullptr;
    }
    return new CSWL_TCP_Handle(s, SWL_TCP_STATUS_CONNECTED);
}

// ipText is an address without a port; null or malformed text returns null before any socket is
// made.
CSWL_TCP_Handle* SWL_TCP_Connect1(unsigned short remotePort, const char* ipText, unsigned short localPort,
                                  int timeoutMs) {
    unsigned long ip = 0;
    if (SWL_inet_aton(ipText, &ip) != 0) {
        return nullptr;
    }
    return SWL_TCP_Connect(remotePort, ip, localPort, timeoutMs);
}

CSWL_TCP_Handle* SWL_TCP_Connect(const char* address, unsigned short localPort, int timeoutMs) {
    unsigned long ip = 0;
    unsigned short port = 0;
    // Zero is no usable target here, so "*:80" is refused. The zeros set above also catch text
    // without a colon, for which SWL_StringAddrToDigit returns 0.
    if (SWL_StringAddrToDigit(address, &ip, &port) != 0 || ip == 0 || port == 0) {
        return nullptr;
    }
    return SWL_TCP_Connect(port, ip, localPort, timeoutMs);
}

CSWL_TCP_Handle* SWL_TCP_Listen(unsigned short port, unsigned long ip, int backlog) {
    const int s = SWL_TCP_CreateSocket();
    if (s == -1) {
        SWL_PrintError(kFile, "SWL_TCP_Listen", 295);
        return nullptr;
    }
    // Until the handle exists nothing else holds the descriptor, so each failure from here on must
    // close it.
    if (SWL_Bind(s, ip, port) != 0) {
        SWL_Closesocket(s);
        return nullptr;
    }
    if (listen(s, backlog) != 0) {
        SWL_PrintError(kFile, "SWL_TCP_Listen", 309);
        SWL_Closesocket(s);
        return nullptr;
    }
    return new CSWL_TCP_Handle(s, SWL_TCP_STATUS_LISTEN);
}

// A null ipText listens on all local addresses, while malformed text fails.
CSWL_TCP_Handle* SWL_TCP_Listen1(unsigned short port, const char* ipText, int backlog) {
    unsigned long ip = INADDR_ANY;
    if (ipText != nullptr && SWL_inet_aton(ipText, &ip) != 0) {
        return nullptr;
    }
    return SWL_TCP_Listen(port, ip, backlog);
}

// Unlike the connecting overload this accepts ip 0, so "*:9000" listens on port 9000 of all local
// addresses.
CSWL_TCP_Handle* SWL_TCP_Listen(const char* address, int backlog) {
    unsigned long ip = 0;
    unsigned short port = 0;
    if (SWL_StringAddrToDigit(address, &ip, &port) != 0) {
        return nullptr;
    }
    return SWL_TCP_Listen(port, ip, backlog);
}

// ip and port may be null and are written only when a connection was taken. On a non-blocking
// listening socket, -1 can also mean that none is waiting.
int SWL_Accept(int s, unsigned long* ip, unsigned short* port) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    // The new connection is non-blocking like every socket of this layer.
    const int connection = accept4(s, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK);
    if (connection != -1) {
        if (ip != nullptr) {
            *ip = peer.sin_addr.s_addr;
        }
        if (port != nullptr) {
            *port = ntohs(peer.sin_port);
        }
    }
    return connection;
}

// ipText, when given, must hold the 16 bytes that SWL_inet_ntoa_r may write.
int SWL_Accept(int s, char* ipText, unsigned short* port) {
    unsigned long ip = 0;
    const int connection = SWL_Accept(s, &ip, port);
    if (connection != -1 && ipText != nullptr) {
        SWL_inet_ntoa_r(ip, ipText);
    }
    return connection;
}

int SWL_UDP_Bind(unsigned short port, unsigned long ip) {
    const int s = createSocket(SOCK_DGRAM, "_SWL_UDP_CreateSocket", 110, 117);
    if (s == -1) {
        SWL_PrintError(kFile, "SWL_UDP_Bind", 458);
        return -1;
    }
    const sockaddr_in address = ipv4Address(ip, port);
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        SWL_PrintError(kFile, "SWL_UDP_Bind", 464);
        SWL_Closesocket(s);
        return -1;
    }
    return s;
}

int SWL_UDP_Bind1(unsigned short /*port*/, const char* /*ipText*/) {
    return 0;
}

int SWL_UDP_Bind(const char* /*address*/) {
    return 0;
}

// The result can be less than length when the send buffer fills up; the caller must then send the
// rest.
int SWL_TCP_Send(int s, const char* data, int length) {
    // MSG_NOSIGNAL: a closed peer gives EPIPE even when SWL_Init has not run in this process.
    return static_cast<int>(send(s, data, static_cast<size_t>(length), MSG_NOSIGNAL));
}

// MSG_DONTWAIT keeps this call from blocking whatever the socket's mode. For a size above 0, a
// result of 0 means the peer has ended its sending side, while -1 may just mean that no data is
// there yet.
int SWL_TCP_Recv(int s, void* buffer, int size) {
    return static_cast<int>(recv(s, buffer, static_cast<size_t>(size), MSG_DONTWAIT));
}

int SWL_UDP_Sendto(int s, const void* data, int length, unsigned long ip, unsigned short port) {
    const sockaddr_in address = ipv4Address(ip, port);
    return static_cast<int>(sendto(s, data, static_cast<size_t>(length), MSG_DONTWAIT,
                                   reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

// A result of 0 is an empty datagram and still fills in the sender. An empty queue on a
// non-blocking socket gives -1 without a log entry, so regular polling does not flood the log.
int SWL_UDP_Recvfrom(int s, void* buffer, int size, unsigned long* ip, unsigned short* port) {
    sockaddr_in sender{};
    socklen_t senderSize = sizeof sender;
    const int result = static_cast<int>(
        recvfrom(s, buffer, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&sender), &senderSize));
    if (result >= 0) {
        if (ip != nullptr) {
            *ip = sender.sin_addr.s_addr;
        }
        if (port != nullptr) {
            *port = ntohs(sender.sin_port);
        }
    } else if (!SWL_EWOULDBLOCK()) {
        SWL_PrintError(kFile, "SWL_UDP_Recvfrom", 529);
    }
    return result;
}

// Reads errno, so it must directly follow the failed call; another library call in between may
// change it.
bool SWL_EWOULDBLOCK() {
    return errno == EAGAIN;
}

// address must have room for a whole sockaddr_in, the size announced to getsockname.
int SWL_GetSockName(int s, sockaddr* address) {
    socklen_t size = sizeof(sockaddr_in);
    return getsockname(s, address, &size);
}

// After a bind to port 0 this tells which port the system chose.
int SWL_GetSockName(int s, unsigned long* ip, unsigned short* port) {
    sockaddr_in own{};
    if (SWL_GetSockName(s, reinterpret_cast<sockaddr*>(&own)) != 0) {
        return -1;
    }
    if (ip != nullptr) {
        *ip = own.sin_addr.s_addr;
    }
    if (port != nullptr) {
        *port = ntohs(own.sin_port);
    }
    return 0;
}
