/*
 * Starts a program with fork and exec, its standard streams tied to files, and turns its end into
 * an exit code or a signal plus what it wrote. The constructor launches it; stop sends a signal
 * and then relies on wait, which reaps the child and collects the files. They share m_pid, which
 * in the parent is above zero only from a successful fork until wait has finished.
 */
#include "GameProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace game_test {

namespace {

// Only async-signal-safe calls between fork and exec: everything the child needs is prepared before.
[[noreturn]] void becomeProgram(const std::string& binary, const ProgramStart& start,
                                const std::vector<char*>& argv, int inputFd, int outputFd, int errorFd) {
    ::dup2(inputFd, 0);
    ::dup2(outputFd, 1);
    ::dup2(errorFd, 2);
    if (!start.workingDirectory.empty() && ::chdir(start.workingDirectory.c_str()) != 0)
        ::_exit(126);
    // Set in the child, so the test itself stays unlimited; the limit survives exec.
    if (start.memoryLimit != 0) {
        const rlimit limit{start.memoryLimit, start.memoryLimit};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Exactly one of the two fields leaves its default: a program returning 2 gives exitCode 2 and
// signal 0, one ended by SIGKILL gives exitCode -1 and signal 9.
ProgramEnd collect(int status, const std::string& outputPath) {
    ProgramEnd end;
    if (WIFEXITED(status))
        end.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        end.signal = WTERMSIG(status);
    end.output = readAll(outputPath);
    end.errors = readAll(outputPath + ".err");
    return end;
}

} // namespace

RunningProgram::RunningProgram(const std::string& binary, const ProgramStart& start,
                               const std::string& outputPath)
    : m_outputPath(outputPath) {
    // Input comes from a file, so the child meets end of file by itself and the test never has to
    // feed a pipe.
    const std::string inputPath = outputPath + ".in";
    std::ofstream(inputPath, std::ios::binary) << start.input;
    const int inputFd = ::open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    const int outputFd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int errorFd = ::open((outputPath + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<std::string> words{binary};
    words.insert(words.end(), start.args.begin(), start.args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must be complete before this loop and
    // unchanged until the fork.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The environment is changed around the fork so that the child inherits it; the test's own is put back.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const auto& [name, value] : start.environment) {
        const char* old = std::getenv(name.c_str());
        saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    // If a file cannot be opened or fork fails, m_pid stays -1 and wait returns a default
    // ProgramEnd with exitCode -1.
    if (inputFd >= 0 && outputFd >= 0 && errorFd >= 0) {
        m_pid = ::fork();
        if (m_pid == 0)
            becomeProgram(binary, start, argv, inputFd, outputFd, errorFd);
    }
    for (const auto& [name, value] : saved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    // The child has its own copies, so the parent can close these at once.
    if (inputFd >= 0)
        ::close(inputFd);
    for (const int fd : {outputFd, errorFd}) {
        if (fd >= 0)
            ::close(fd);
    }
}

std::string RunningProgram::errorsSoFar() const {
    return readAll(m_outputPath + ".err");
}

RunningProgram::~RunningProgram() {
    if (m_pid > 0)
        stop(SIGKILL, std::chrono::milliseconds(5000));
}

ProgramEnd RunningProgram::wait(std::chrono::milliseconds timeout) {
    if (m_pid <= 0)
        return {};
    int status = 0;
    pid_t done = 0;
    const bool ended = waitUntil(
        [&] {
            // WNOHANG makes waitpid return 0 while the child still runs, which keeps the polling
            // going.
            done = ::waitpid(m_pid, &status, WNOHANG);
            return done != 0;
        },
        timeout);
    // SIGKILL cannot be caught or ignored, so the blocking waitpid that follows can reap the
    // child.
    if (!ended) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
    }
    ProgramEnd end = collect(status, m_outputPath);
    end.timedOut = !ended;
    // Once reaped, the pid may be given to another process; forgetting it keeps a later stop or
    // the destructor from signalling that one.
    m_pid = -1;
    return end;
}

ProgramEnd RunningProgram::stop(int signal, std::chrono::milliseconds timeout) {
    // A child that has already ended keeps its pid until wait reaps it, so this signal cannot
    // reach a stranger.
    if (m_pid > 0)
        ::kill(m_pid, signal);
    return wait(timeout);
}

ProgramEnd runProgram(const std::string& binary, const ProgramStart& start, const std::string& outputPath,
                      std::chrono::milliseconds timeout) {
    RunningProgram program(binary, start, outputPath);
    return program.wait(timeout);
}

} // namespace game_test
