/*
 * Starts a server by fork and exec, learns its ports by polling the files it writes, and ends it
 * with a signal. The process id is the state the methods share: above zero there is a child still
 * to be reaped, and -1 means none. Methods that reap the child reset it, so that no signal goes to
 * a number the system may have given to another process.
 */
#include "support/ChildProcess.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace srv::testing {
namespace {

pid_t spawn(const std::string& binary, const std::vector<std::string>& args, const std::string& logPath) {
    // The pointers borrow from binary and args, which outlive the call. The array is built before
    // the fork, so the child allocates nothing before execv.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Append mode keeps the output of earlier runs when a restarted server uses the same log.
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) {
            dup2(log, STDERR_FILENO);
            dup2(log, STDOUT_FILENO);
        }
        // The test's own signal mask must not leak into the server.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only when execv failed. _exit leaves without running the exit handlers or
        // flushing the buffers copied from the test process.
        _exit(127);
    }
    return pid;
}

int waitExit(pid_t pid, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // Polling without blocking lets the deadline apply. A child ended by a signal has no exit
        // status and counts as -1.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    // The killed child must still be collected, or it would remain as a zombie.
    waitpid(pid, &status, 0);
    return -1;
}

unsigned short readPort(const std::string& path) {
    std::ifstream in(path);
    unsigned short port = 0;
    // 0 stands for a file that is missing or holds no number yet.
    return in >> port ? port : 0;
}

} // namespace

ChildProcess::ChildProcess(std::string binary, std::string logPath)
    : m_binary(std::move(binary)), m_logPath(std::move(logPath)) {}

ChildProcess::~ChildProcess() {
    stop();
}

bool ChildProcess::start(const std::vector<std::string>& args, const std::vector<std::string>& portFiles,
                         std::vector<unsigned short>& ports) {
    // A file left from an earlier run would otherwise be read as the new server's port.
    for (const std::string& file : portFiles)
        unlink(file.c_str());
    ports.assign(portFiles.size(), 0);
    m_pid = spawn(m_binary, args, m_logPath);
    if (m_pid <= 0)
        return false;
    // Waiting for another process to come up: there is no clock of ours to step here.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        bool all = true;
        for (size_t i = 0; i < portFiles.size(); ++i) {
            ports[i] = readPort(portFiles[i]);
            all = all && ports[i] != 0;
        }
        if (all)
            return true;
        int status = 0;
        // A server that exits during startup is noticed here at once, not after the full 20
        // seconds.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop();
    return false;
}

void ChildProcess::signal(int signal) {
    if (m_pid > 0)
        kill(m_pid, signal);
}

int ChildProcess::stop(int signal) {
    if (m_pid <= 0)
        return -1;
    kill(m_pid, signal);
    int status = waitExit(m_pid, std::chrono::seconds(10));
    // A second stop, such as the destructor's, now finds nothing to do and returns -1.
    m_pid = -1;
    return status;
}

void ChildProcess::crash() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

bool ChildProcess::alive() {
    int status = 0;
    // Reaping discards the exit status, so stop() returns -1 afterwards.
    if (m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid)
        m_pid = -1;
    return m_pid > 0;
}

long ChildProcess::memoryKiB(const char* field) const {
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    std::string prefix = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

std::string ChildProcess::log() const {
    std::ifstream in(m_logPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int ChildProcess::runOnce(const std::string& binary, const std::vector<std::string>& args,
                          const std::string& logPath) {
    pid_t pid = spawn(binary, args, logPath);
    return pid > 0 ? waitExit(pid, std::chrono::seconds(20)) : -1;
}

} // namespace srv::testing
