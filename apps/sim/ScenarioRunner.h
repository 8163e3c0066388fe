#pragma once

#include "Scenario.h"
#include "ScenarioVerbs.h"
#include "SimSession.h"

#include <ostream>
#include <string>

// Plays parsed scenario commands on a session, each by its row of the command table (ScenarioVerbs.h),
// and writes what `print` shows.
class ScenarioRunner {
public:
    // Exit codes of the runner.
    static constexpr int kOk = 0;
    static constexpr int kMalformed = 2;
    static constexpr int kNotStill = 3;
    static constexpr int kBrokenBoard = 4;

    ScenarioRunner(SimSession& session, std::ostream& out) : m_play(session, out) {}

    // Runs every command; on failure `error()` holds a one-line message naming the line.
    int run(const std::vector<ScenarioCommand>& commands);
    const std::string& error() const { return m_error; }
    // How long wait-net and wait-http wait (5 s unless set).
    void setWaitLimit(std::chrono::milliseconds limit) { m_play.waitLimit = limit; }

private:
    int runOne(const ScenarioCommand& command);
    // Once the board is at rest, it must hold its own rules (JewelMatrixOper::validate).
    int checkBoardAtRest();

    ScenarioPlay m_play;
    std::string m_error;
};
