#pragma once

// Runs a real server executable from a test: started with its output in a log file of the test's
// directory, awaited until it has written its port files, stopped with a signal as an operator would.
// The executable is given by path, so that every server's tests share this.

#include <csignal>
#include <string>
#include <sys/types.h>
#include <vector>

namespace srv::testing {

class ChildProcess {
public:
    // binary: the executable. logPath: where its standard output and error go.
    ChildProcess(std::string binary, std::string logPath);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Removes the port files, starts the executable with args and waits until each port file holds a
    // port, which ports receives in the same order. False when it did not come up.
    bool start(const std::vector<std::string>& args, const std::vector<std::string>& portFiles,
               std::vector<unsigned short>& ports);
    // The signal and wait; the exit status, or -1 when it had to be killed or was not running.
    int stop(int signal = SIGTERM);
    // SIGKILL: the process dies at once, as in a crash, with no chance to tidy up.
    void crash();
    // Sends the signal and returns at once.
    void signal(int signal);

    bool running() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // Memory of the running process in KiB: a field of /proc/PID/status such as "VmRSS" (resident) or
    // "VmData" (heap and other private memory, touched or not); -1 when it cannot be read.
    long memoryKiB(const char* field) const;
    // Whether the process started has not exited yet (reaping it when it has).
    bool alive();
    std::string log() const; // everything the process wrote so far

    // Runs the executable once with args, its output appended to logPath; the exit status.
    static int runOnce(const std::string& binary, const std::vector<std::string>& args,
                       const std::string& logPath);

private:
    std::string m_binary;
    std::string m_logPath;
    pid_t m_pid = -1;
};

} // namespace srv::testing
