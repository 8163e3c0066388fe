#pragma once

// Runs the real glimmerdeep-recommendd executable on ephemeral loopback ports (request service and
// HTTP) with its database in a test directory, and stops it with SIGTERM as an operator would.

#include "netlib/RecommendClient.h"
#include "support/ChildProcess.h"

#include <string>
#include <vector>

namespace recommendd::testing {

class ServiceProcess {
public:
    // dir: where the database, the port files and the log go. extraArgs are appended to the defaults.
    explicit ServiceProcess(std::string dir, std::vector<std::string> extraArgs = {});
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Starts the process and waits until it has written both port files. False when it did not come up.
    bool start();
    // SIGTERM and wait; the exit status, or -1 when it had to be killed or was not running.
    int stop() { return m_process.stop(); }
    // Sends the signal and returns at once.
    void signal(int signal) { m_process.signal(signal); }

    unsigned short port() const { return m_port; }
    unsigned short httpPort() const { return m_httpPort; }
    // The client's settings for this process.
    netlib::RecommendServerSettings settings() const;
    std::string log() const {
        return m_process.log();
    } // everything the service wrote to standard error so far

    // Runs an operator command on the same database; the exit status. Its output goes to operator.log.
    int runOperator(const std::vector<std::string>& args) const;

private:
    std::string m_dir;
    std::vector<std::string> m_extraArgs;
    srv::testing::ChildProcess m_process;
    unsigned short m_port = 0;
    unsigned short m_httpPort = 0;
};

} // namespace recommendd::testing
