/*
 * Steps a server takes around its start: signals, the descriptor limit, the folder of a data file
 * and the file that tells its port. blockStopSignals belongs before the first thread is started,
 * since a new thread inherits the signal mask of its creator.
 */
#include "srv/ServiceStart.h"

#include "srv/Log.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <sys/resource.h>

namespace srv {

void blockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A write to a connection the peer has closed then fails with EPIPE instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
}

void raiseDescriptorLimit(int maxConnections, int ports) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    // 1024 connections on 2 ports ask for 2112 descriptors, 64 of them for other files.
    rlim_t wanted = static_cast<rlim_t>(maxConnections) * static_cast<rlim_t>(ports) + 64;
    if (limit.rlim_cur >= wanted)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < wanted)
        logWarning("only %llu file descriptors allowed; fewer than %d connections%s will fit",
                   static_cast<unsigned long long>(limit.rlim_cur), maxConnections,
                   ports > 1 ? " per port" : "");
}

void createParentFolder(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
}

bool writePortFile(const std::string& path, uint16_t port) {
    // Written aside and then renamed, so a reader of path does not meet a half-written number.
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << port << '\n';
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

} // namespace srv
