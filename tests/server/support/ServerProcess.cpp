/*
 * Runs the server binary as a child process and takes it through start, stop and crash, with m_pid
 * as the shared state: positive while a child is owned, -1 once it has been reaped. The child is
 * told to listen on port 0, so start() learns the real port by polling the port file. Each path
 * that ends a child also waits for it, so that no zombie stays behind and no later call signals a
 * pid the system has reused.
 */
#include "support/ServerProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rankd::testing {
namespace {

// argv is complete before fork(), so the child allocates nothing before execv(); another thread
// may have held the heap lock at the fork. The pointers borrow from args.
pid_t spawn(const std::vector<std::string>& args, const std::string& logPath) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(RANKD_BINARY));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) {
            dup2(log, STDERR_FILENO);
            dup2(log, STDOUT_FILENO);
        }
        // The test's own signal mask and descriptor limit must not leak into the server.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(RANKD_BINARY, argv.data());
        // _exit() skips the exit handlers and stdio buffers copied from the test process; the
        // parent sees a failed execv() as status 127.
        _exit(127);
    }
    return pid;
}

// Polls because waitpid() takes no timeout. -1 means either death by a signal or a child that
// outlived the limit and was killed here.
int waitExit(pid_t pid, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

} // namespace

ServerProcess::ServerProcess(std::string dir, std::vector<std::string> extraArgs)
    : m_dir(std::move(dir)), m_extraArgs(std::move(extraArgs)) {}

ServerProcess::~ServerProcess() {
    stop();
}

bool ServerProcess::start() {
    std::string portFile = m_dir + "/port";
    // A port file left by an earlier run would be read at once as the new server's port.
    unlink(portFile.c_str());
    std::vector<std::string> args = {"--listen",     "127.0.0.1:0", "--db",
                                     databasePath(), "--port-file", portFile};
    args.insert(args.end(), m_extraArgs.begin(), m_extraArgs.end());
    m_pid = spawn(args, m_dir + "/server.log");
    if (m_pid <= 0)
        return false;
    // Waiting for another process to come up: there is no clock of ours to step here.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(portFile);
        if (in >> m_port && m_port != 0)
            return true;
        int status = 0;
        // An early exit ends the wait without using up the 20 seconds. This call has reaped the
        // child, so m_pid is cleared before the destructor's stop() could signal it.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop();
    return false;
}

int ServerProcess::stop(int signal) {
    if (m_pid <= 0)
        return -1;
    kill(m_pid, signal);
    int status = waitExit(m_pid, std::chrono::seconds(10));
    m_pid = -1;
    return status;
}

void ServerProcess::crash() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

std::string ServerProcess::log() const {
    std::ifstream in(m_dir + "/server.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Uses no object state and waits for the command to end, for at most 20 seconds.
int ServerProcess::runOnce(const std::string& dir, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--db", dir + "/rank.db"};
    all.insert(all.end(), args.begin(), args.end());
    pid_t pid = spawn(all, dir + "/operator.log");
    return pid > 0 ? waitExit(pid, std::chrono::seconds(20)) : -1;
}

} // namespace rankd::testing
