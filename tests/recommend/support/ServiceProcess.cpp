/*
 * Runs the RECOMMENDD_BINARY executable as a child process, either as a long-lived service or as a
 * one-off operator command on the same database. start() lets the service pick its own ports and
 * polls the two port files until both hold a number; settings() then hands the first port to
 * clients. stop() must come last and is repeated harmlessly by the destructor, since m_pid is -1
 * once the child is reaped.
 */
#include "support/ServiceProcess.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace recommendd::testing {
namespace {

// The argument pointers borrow from args, so the vector is filled before the fork. The caller gets
// the child's pid, or -1 when fork fails; a failed exec shows up only later, as exit code 127.
pid_t spawn(const std::vector<std::string>& args, const std::string& logPath) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(RECOMMENDD_BINARY));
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
        // A blocked signal mask survives fork and exec, so without this reset a SIGTERM blocked in
        // the test would stay blocked in the service.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(RECOMMENDD_BINARY, argv.data());
        _exit(127);
    }
    return pid;
}

// Gives the exit code, or -1 when a signal ended the child or the limit passed. After SIGKILL the
// blocking waitpid reaps it, leaving no zombie.
int waitExit(pid_t pid, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

unsigned short readPort(const std::string& path) {
    std::ifstream in(path);
    unsigned short port = 0;
    return in >> port ? port : 0;
}

} // namespace

ServiceProcess::ServiceProcess(std::string dir, std::vector<std::string> extraArgs)
    : m_dir(std::move(dir)), m_extraArgs(std::move(extraArgs)) {}

ServiceProcess::~ServiceProcess() {
    stop();
}

bool ServiceProcess::start() {
    const std::string portFile = m_dir + "/port";
    const std::string httpPortFile = m_dir + "/http-port";
    // Port files left by an earlier start in this directory would otherwise be read as the new
    // service's ports.
    unlink(portFile.c_str());
    unlink(httpPortFile.c_str());
    std::vector<std::string> args = {
        "--listen",    "127.0.0.1:0", "--http-listen",    "127.0.0.1:0", "--db", m_dir + "/recommend.db",
        "--port-file", portFile,      "--http-port-file", httpPortFile};
    args.insert(args.end(), m_extraArgs.begin(), m_extraArgs.end());
    m_pid = spawn(args, m_dir + "/service.log");
    if (m_pid <= 0)
        return false;
    // Waiting for another process to come up: there is no clock of ours to step here.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        m_port = readPort(portFile);
        m_httpPort = readPort(httpPortFile);
        if (m_port != 0 && m_httpPort != 0)
            return true;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // waitpid has already reaped the child, so stop() must not signal this pid again.
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop();
    return false;
}

int ServiceProcess::stop() {
    if (m_pid <= 0)
        return -1;
    kill(m_pid, SIGTERM);
    int status = waitExit(m_pid, std::chrono::seconds(10));
    m_pid = -1;
    return status;
}

netlib::RecommendServerSettings ServiceProcess::settings() const {
    netlib::RecommendServerSettings settings;
    settings.host = "127.0.0.1";
    settings.port = m_port;
    return settings;
}

std::string ServiceProcess::log() const {
    std::ifstream in(m_dir + "/service.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int ServiceProcess::runOperator(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"--db", m_dir + "/recommend.db"};
    all.insert(all.end(), args.begin(), args.end());
    pid_t pid = spawn(all, m_dir + "/operator.log");
    return pid > 0 ? waitExit(pid, std::chrono::seconds(20)) : -1;
}

} // namespace recommendd::testing
