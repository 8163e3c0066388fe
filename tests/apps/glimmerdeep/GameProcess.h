#pragma once

// Runs the real game (or the scenario runner) from a test as a player's system would: its own environment,
// working directory and memory limit, its output captured, and a deadline after which it is killed, so that a
// game that hangs fails the test instead of stalling the suite.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

namespace game_test {

struct ProgramStart {
    std::vector<std::string> args;
    // Variables to set (a value) or remove (nullopt); the rest of the test's environment is inherited.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    std::string workingDirectory; // "" keeps the test's
    std::string input;            // standard input ("" reads as empty)
    // Address-space limit in bytes (0: none), as `ulimit -v` sets it.
    unsigned long long memoryLimit = 0;
};

struct ProgramEnd {
    int exitCode = -1; // -1 when it ended by a signal or was killed
    int signal = 0;    // the signal that ended it
    bool timedOut = false;
    std::string output; // standard output
    std::string errors; // standard error
};

// A program running in the background until it is stopped.
class RunningProgram {
public:
    // Standard output goes to outputPath, standard error to outputPath + ".err".
    RunningProgram(const std::string& binary, const ProgramStart& start, const std::string& outputPath);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return m_pid; }
    // What it has written to standard error up to now.
    std::string errorsSoFar() const;
    // Sends `signal` and waits up to `timeout` (then SIGKILL).
    ProgramEnd stop(int signal, std::chrono::milliseconds timeout);
    // Waits for the program to end by itself, up to `timeout` (then SIGKILL).
    ProgramEnd wait(std::chrono::milliseconds timeout);

private:
    std::string m_outputPath;
    pid_t m_pid = -1;
};

// Runs the program to its end.
ProgramEnd runProgram(const std::string& binary, const ProgramStart& start, const std::string& outputPath,
                      std::chrono::milliseconds timeout);

// Checks `condition` every few milliseconds until it holds or `timeout` passes; whether it held.
template <typename Condition> bool waitUntil(Condition condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace game_test
