#pragma once

#include "Scenario.h"
#include "SimSession.h"

#include <ostream>
#include <string>

// Plays parsed scenario commands on a session and writes what `print` shows.
class ScenarioRunner {
public:
    // Exit codes of the runner.
    static constexpr int kOk = 0;
    static constexpr int kMalformed = 2;
    static constexpr int kNotStill = 3;

    ScenarioRunner(SimSession& session, std::ostream& out) : m_session(session), m_out(out) {}

    // Runs every command; on failure `error()` holds a one-line message naming the line.
    int run(const std::vector<ScenarioCommand>& commands);
    const std::string& error() const { return m_error; }

private:
    int runOne(const ScenarioCommand& command);
    int fail(int code, const ScenarioCommand& command, const std::string& what);
    bool cellOnBoard(long long tag) const;
    void print();

    SimSession& m_session;
    std::ostream& m_out;
    std::string m_error;
    int m_mode = 1;
    long m_seed = 1;
};
