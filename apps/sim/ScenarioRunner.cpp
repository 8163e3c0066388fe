/*
 * Runs commands in order and stops at the first that fails, returning its exit code. Around each
 * command runOne checks what its table row needs, calls its play function, steps the session until
 * it rests where the row asks for that, and finally validates the board.
 */
#include "ScenarioRunner.h"

#include "board/JewelMatrixOper.h"

int ScenarioRunner::run(const std::vector<ScenarioCommand>& commands) {
    for (const ScenarioCommand& command : commands) {
        const int code = runOne(command);
        if (code != kOk) {
            // The text comes from m_play.problem, so a play function must leave its message there
            // through fail before it returns a code other than kOk.
            m_error = "line " + std::to_string(command.line) + ": " + m_play.problem;
            return code;
        }
    }
    return kOk;
}

int ScenarioRunner::runOne(const ScenarioCommand& command) {
    using Needs = ScenarioVerb::Needs;
    const ScenarioVerb& verb = scenarioVerb(command.kind);
    const bool needsGame = verb.needs == Needs::Game || verb.needs == Needs::GameAndRest;
    if ((needsGame && !m_play.session.hasGame()) ||
        (verb.needs == Needs::Scene && !m_play.session.hasScene())) {
        return m_play.fail(kMalformed, "no game yet: 'start' comes first");
    }
    // A replay's input goes in on its own step, scene or not, and nothing else runs after it.
    const bool idleAfter = verb.needs == Needs::SceneAndIdle && !m_play.exact;
    if (idleAfter && !m_play.session.hasScene()) {
        return m_play.fail(kMalformed, "no scene yet: 'app' or 'start' comes first");
    }
    const int code = verb.play(m_play, command);
    if (code != kOk) {
        return code;
    }
    // Waiting comes after the play function, so the next command meets a settled board, and the
    // check below sees the outcome of this one.
    if (verb.needs == Needs::GameAndRest && !m_play.session.runUntilStill()) {
        return m_play.fail(kNotStill, "the board did not come to rest within 120 s");
    }
    if (idleAfter && !m_play.session.runUntilIdle()) {
        return m_play.fail(kNotStill, "the scene did not come to rest within 120 s");
    }
    return checkBoardAtRest();
}

int ScenarioRunner::checkBoardAtRest() {
    JewelMatrixOper* board = m_play.session.board();
    // Pieces may still be moving after commands that do not wait, such as frames; the rules are
    // checked only once the board is still.
    if (board == nullptr || !m_play.session.isStill()) {
        return kOk;
    }
    const std::vector<std::string> problems = board->validate();
    if (problems.empty()) {
        return kOk;
    }
    std::string what = "the board at rest breaks its rules:";
    for (const std::string& problem : problems) {
        what += (what.back() == ':' ? " " : "; ") + problem;
    }
    return m_play.fail(kBrokenBoard, what);
}
