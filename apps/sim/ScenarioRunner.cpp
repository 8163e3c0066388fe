#include "ScenarioRunner.h"

#include "BoardText.h"
#include "board/JewelMatrixOper.h"

int ScenarioRunner::run(const std::vector<ScenarioCommand>& commands) {
    for (const ScenarioCommand& command : commands) {
        const int code = runOne(command);
        if (code != kOk) {
            return code;
        }
    }
    return kOk;
}

int ScenarioRunner::fail(int code, const ScenarioCommand& command, const std::string& what) {
    m_error = "line " + std::to_string(command.line) + ": " + what;
    return code;
}

bool ScenarioRunner::cellOnBoard(long long tag) const {
    JewelMatrixOper* board = m_session.board();
    return tag >= 0 && tag < static_cast<long long>(board->getRow()) * board->getCol();
}

int ScenarioRunner::runOne(const ScenarioCommand& command) {
    using Kind = ScenarioCommand::Kind;
    switch (command.kind) {
    case Kind::Mode:
        m_mode = static_cast<int>(command.number);
        return kOk;
    case Kind::Seed:
        m_seed = static_cast<long>(command.number);
        return kOk;
    case Kind::Frames:
        m_session.stepFrames(static_cast<long>(command.number));
        return kOk;
    case Kind::Seconds:
        m_session.stepSeconds(command.seconds);
        return kOk;
    case Kind::Start:
    case Kind::Continue:
        if (!(command.kind == Kind::Start ? m_session.start(m_mode, m_seed)
                                          : m_session.continueGame(m_mode))) {
            return m_session.hasGame()
                       ? fail(kNotStill, command, "the board did not come to rest within 120 s")
                       : fail(kMalformed, command, "no play scene for this mode");
        }
        return kOk;
    default:
        break;
    }

    if (!m_session.hasGame()) {
        return fail(kMalformed, command, "no game yet: 'start' comes first");
    }
    switch (command.kind) {
    case Kind::Board: {
        const std::string problem = replaceBoard(*m_session.board(), command.rows);
        if (!problem.empty()) {
            return fail(kMalformed, command, problem);
        }
        break;
    }
    case Kind::Swap:
        if (!cellOnBoard(command.number) || !cellOnBoard(command.second)) {
            return fail(kMalformed, command, "cell index off the board");
        }
        m_session.swap(static_cast<int>(command.number), command.second);
        break;
    case Kind::Tap:
        if (!cellOnBoard(command.number)) {
            return fail(kMalformed, command, "cell index off the board");
        }
        m_session.tap(static_cast<int>(command.number));
        break;
    case Kind::Prop:
        if (!cellOnBoard(command.number)) {
            return fail(kMalformed, command, "cell index off the board");
        }
        if (!m_session.prop(command.second, static_cast<int>(command.number))) {
            return fail(kMalformed, command, "the board refused the prop");
        }
        break;
    case Kind::Drag: {
        if (!cellOnBoard(command.number)) {
            return fail(kMalformed, command, "cell index off the board");
        }
        const std::string& d = command.direction;
        const auto direction = d == "left"    ? SimSession::Direction::Left
                               : d == "right" ? SimSession::Direction::Right
                               : d == "up"    ? SimSession::Direction::Up
                                              : SimSession::Direction::Down;
        m_session.drag(static_cast<int>(command.number), direction);
        break;
    }
    case Kind::Print:
        print();
        return kOk;
    case Kind::Save:
        m_session.save();
        return kOk;
    case Kind::Snapshot: {
        const std::string problem = m_session.snapshot(command.file);
        return problem.empty() ? kOk : fail(kMalformed, command, problem);
    }
    default:
        return kOk;
    }
    if (!m_session.runUntilStill()) {
        return fail(kNotStill, command, "the board did not come to rest within 120 s");
    }
    return kOk;
}

void ScenarioRunner::print() {
    for (const std::string& line : m_session.describe()) {
        m_out << line << '\n';
    }
    for (const std::string& line : m_session.events().take()) {
        m_out << line << '\n';
    }
    m_out.flush();
}
