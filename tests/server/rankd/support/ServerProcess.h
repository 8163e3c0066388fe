#pragma once

// Runs the real glimmerdeep-rankd executable on an ephemeral loopback port with a database in a
// temporary directory, and stops it with SIGTERM as an operator would.

#include "support/ChildProcess.h"

#include <csignal>
#include <string>
#include <vector>

namespace rankd::testing {

class ServerProcess {
public:
    // dir: where the database, the port file and the log go. extraArgs are appended to the defaults.
    ServerProcess(std::string dir, std::vector<std::string> extraArgs = {});
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the process and waits until it has written its port file. False when it did not come up.
    bool start();
    // The signal (SIGTERM unless told otherwise) and wait; the exit status, or -1 when it had to be
    // killed or was not running.
    int stop(int signal = SIGTERM) { return m_process.stop(signal); }
    // SIGKILL: the process dies at once, as in a crash, with no chance to tidy up.
    void crash() { m_process.crash(); }
    // Sends the signal and returns at once.
    void signal(int signal) { m_process.signal(signal); }

    bool running() const { return m_process.running(); }
    long memoryKiB(const char* field) const { return m_process.memoryKiB(field); }
    unsigned short port() const { return m_port; }
    std::string databasePath() const { return m_dir + "/rank.db"; }
    std::string log() const {
        return m_process.log();
    } // everything the server wrote to standard error so far

    // Runs the executable once with these arguments (after --db) and returns its exit status.
    static int runOnce(const std::string& dir, const std::vector<std::string>& args);

private:
    std::string m_dir;
    std::vector<std::string> m_extraArgs;
    srv::testing::ChildProcess m_process;
    unsigned short m_port = 0;
};

} // namespace rankd::testing
