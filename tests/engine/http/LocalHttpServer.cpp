/*
 * Runs a throwaway Python web server as a child process, and offers a refusing and a silent
 * loopback port for testing how clients fail. Construction makes the folder, forks the server and
 * reads its output until the port is known; a start that fails or takes over ten seconds leaves
 * the port at 0, which isRunning() reports as false. The destructor stops the process before it
 * deletes the folder being served.
 */
#include "LocalHttpServer.hpp"

#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Port 0 asks the kernel for a free port, and getsockname then reads back the one it chose. The
// caller owns the returned descriptor; when binding fails it gets -1 and port 0.
int boundSocket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        port = 0;
        return -1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

LocalHttpServer::LocalHttpServer() {
    char pattern[] = "/tmp/http-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return;
    }
    m_folder = pattern;
    int out[2];
    if (::pipe(out) != 0) {
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        // Dies with the test, even when the test crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execlp("python3", "python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                 m_folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The server announces "Serving HTTP on 127.0.0.1 port N (...)" once it listens.
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) {
            continue;
        }
        char buffer[256];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        // If python3 cannot be started, the child exits, the pipe reaches its end and the loop
        // stops with the port still 0.
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // The whole number, not a piece of it that one read happened to end in.
        const std::size_t at = text.find("port ");
        std::size_t end = at == std::string::npos ? at : at + 5;
        while (end != std::string::npos && end < text.size() &&
               std::isdigit(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        // The number counts only once another character follows its digits: "port 80" waits for
        // more input, "port 8000 (" gives 8000.
        if (end != std::string::npos && end < text.size() && end > at + 5) {
            m_port = std::stoi(text.substr(at + 5, end - at - 5));
            break;
        }
    }
    // Kept open: a closed pipe would kill the server at its next line of output.
    m_output = out[0];
}

LocalHttpServer::~LocalHttpServer() {
    // A pid of -1 means no server was forked, and kill(-1) would signal every process this user
    // may signal.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_output >= 0) {
        ::close(m_output);
    }
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LocalHttpServer::addFile(const std::string& name, const std::string& content) const {
    std::ofstream(m_folder + "/" + name, std::ios::binary) << content;
}

int closedPort() {
    int port = 0;
    const int fd = boundSocket(port);
    if (fd >= 0) {
        ::close(fd); // bound but never listening, then released: connections are refused
    }
    return port;
}

SilentServer::SilentServer() {
    m_fd = boundSocket(m_port);
    // The kernel completes handshakes for a listening socket by itself, so clients connect and
    // then wait for a reply.
    if (m_fd >= 0) {
        ::listen(m_fd, 8);
    }
}

SilentServer::~SilentServer() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}
