#include "ScenarioVerbs.h"

#include "BoardText.h"
#include "ScenarioRunner.h"
#include "board/JewelMatrixOper.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>

namespace {

using Kind = ScenarioCommand::Kind;
using Needs = ScenarioVerb::Needs;
using Args = std::vector<std::string>;

// Whole-word integer parsing: "12x" or an empty word is refused rather than read as 12 or 0.
bool parseInteger(const std::string& word, long long& out) {
    if (word.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || end == word.c_str() || *end != '\0') {
        return false;
    }
    out = value;
    return true;
}

bool parseNumber(const std::string& word, double& out) {
    if (word.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (errno != 0 || end == word.c_str() || *end != '\0') {
        return false;
    }
    out = value;
    return true;
}

// ---- argument readers ----

std::string readNothing(std::string_view name, const Args& args, ScenarioCommand&) {
    return args.empty() ? "" : std::string(name) + " takes no argument";
}

std::string readInteger(std::string_view name, const Args& args, ScenarioCommand& command) {
    if (args.size() != 1 || !parseInteger(args[0], command.number)) {
        return std::string(name) + " needs one integer";
    }
    return {};
}

std::string readMode(std::string_view name, const Args& args, ScenarioCommand& command) {
    std::string problem = readInteger(name, args, command);
    if (problem.empty() && (command.number < 1 || command.number > 3)) {
        problem = "mode must be 1, 2 or 3";
    }
    return problem;
}

std::string readFrameCount(std::string_view name, const Args& args, ScenarioCommand& command) {
    std::string problem = readInteger(name, args, command);
    if (problem.empty() && command.number < 0) {
        problem = "frames must not be negative";
    }
    return problem;
}

std::string readSeconds(std::string_view, const Args& args, ScenarioCommand& command) {
    if (args.size() != 1 || !parseNumber(args[0], command.seconds) || command.seconds < 0) {
        return "seconds needs one non-negative number";
    }
    return {};
}

std::string readTwoCells(std::string_view, const Args& args, ScenarioCommand& command) {
    long long second = 0;
    if (args.size() != 2 || !parseInteger(args[0], command.number) || !parseInteger(args[1], second)) {
        return "swap needs two cell indices";
    }
    command.second = static_cast<int>(second);
    return {};
}

std::string readPropAndCell(std::string_view, const Args& args, ScenarioCommand& command) {
    long long kind = 0;
    if (args.size() != 2 || !parseInteger(args[0], kind) || !parseInteger(args[1], command.number)) {
        return "prop needs a prop kind and a cell index";
    }
    if (kind < 0 || kind > 3) {
        return "prop kind must be 0 to 3 (hammer, bomb, cross bomb, reshuffle)";
    }
    command.second = static_cast<int>(kind);
    return {};
}

std::string readCellAndDirection(std::string_view, const Args& args, ScenarioCommand& command) {
    if (args.size() != 2 || !parseInteger(args[0], command.number)) {
        return "drag needs a cell index and a direction";
    }
    const std::string& dir = args[1];
    if (dir != "left" && dir != "right" && dir != "up" && dir != "down") {
        return "drag direction must be left, right, up or down";
    }
    command.direction = dir;
    return {};
}

// "drop gold CELL VALUE" (1 to 10), "drop prop CELL KIND" (0 to 3), "drop time CELL VALUE" (1 to 5).
std::string readDrop(std::string_view, const Args& args, ScenarioCommand& command) {
    long long value = 0;
    if (args.size() != 3 || !parseInteger(args[1], command.number) || !parseInteger(args[2], value)) {
        return "drop needs gold, prop or time, a cell index and a value";
    }
    const std::string& what = args[0];
    const bool fits = what == "gold"   ? value >= 1 && value <= 10
                      : what == "prop" ? value >= 0 && value <= 3
                      : what == "time" ? value >= 1 && value <= 5
                                       : false;
    if (!fits) {
        return "drop: gold is worth 1 to 10, a prop is of kind 0 to 3, time is worth 1 to 5";
    }
    command.drop = what;
    command.second = static_cast<int>(value);
    return {};
}

std::string readFileName(std::string_view, const Args& args, ScenarioCommand& command) {
    if (args.size() != 1) {
        return "snapshot needs one file name";
    }
    command.file = args[0];
    return {};
}

// ---- play steps ----

bool cellOnBoard(const ScenarioPlay& play, long long tag) {
    JewelMatrixOper* board = play.session.board();
    return tag >= 0 && tag < static_cast<long long>(board->getRow()) * board->getCol();
}

int offBoard(ScenarioPlay& play) {
    return play.fail(ScenarioRunner::kMalformed, "cell index off the board");
}

int playMode(ScenarioPlay& play, const ScenarioCommand& command) {
    play.mode = static_cast<int>(command.number);
    return ScenarioRunner::kOk;
}

int playSeed(ScenarioPlay& play, const ScenarioCommand& command) {
    play.seed = static_cast<long>(command.number);
    return ScenarioRunner::kOk;
}

int playFrames(ScenarioPlay& play, const ScenarioCommand& command) {
    play.session.stepFrames(static_cast<long>(command.number));
    return ScenarioRunner::kOk;
}

int playSeconds(ScenarioPlay& play, const ScenarioCommand& command) {
    play.session.stepSeconds(command.seconds);
    return ScenarioRunner::kOk;
}

// A start or continue that fails has either made no scene (an unknown mode) or a board that never rests.
int enteredGame(ScenarioPlay& play, bool entered) {
    if (entered) {
        return ScenarioRunner::kOk;
    }
    return play.session.hasGame()
               ? play.fail(ScenarioRunner::kNotStill, "the board did not come to rest within 120 s")
               : play.fail(ScenarioRunner::kMalformed, "no play scene for this mode");
}

int playStart(ScenarioPlay& play, const ScenarioCommand&) {
    return enteredGame(play, play.session.start(play.mode, play.seed));
}

int playContinue(ScenarioPlay& play, const ScenarioCommand&) {
    return enteredGame(play, play.session.continueGame(play.mode));
}

int playBoard(ScenarioPlay& play, const ScenarioCommand& command) {
    const std::string problem = replaceBoard(*play.session.board(), command.rows);
    return problem.empty() ? ScenarioRunner::kOk : play.fail(ScenarioRunner::kMalformed, problem);
}

int playSwap(ScenarioPlay& play, const ScenarioCommand& command) {
    if (!cellOnBoard(play, command.number) || !cellOnBoard(play, command.second)) {
        return offBoard(play);
    }
    play.session.swap(static_cast<int>(command.number), command.second);
    return ScenarioRunner::kOk;
}

int playTap(ScenarioPlay& play, const ScenarioCommand& command) {
    if (!cellOnBoard(play, command.number)) {
        return offBoard(play);
    }
    play.session.tap(static_cast<int>(command.number));
    return ScenarioRunner::kOk;
}

int playProp(ScenarioPlay& play, const ScenarioCommand& command) {
    if (!cellOnBoard(play, command.number)) {
        return offBoard(play);
    }
    if (!play.session.prop(command.second, static_cast<int>(command.number))) {
        return play.fail(ScenarioRunner::kMalformed, "the board refused the prop");
    }
    return ScenarioRunner::kOk;
}

int playDrop(ScenarioPlay& play, const ScenarioCommand& command) {
    if (!cellOnBoard(play, command.number)) {
        return offBoard(play);
    }
    const SimSession::Drop drop = command.drop == "gold"   ? SimSession::Drop::Gold
                                  : command.drop == "prop" ? SimSession::Drop::Prop
                                                           : SimSession::Drop::Time;
    if (!play.session.attachDrop(drop, static_cast<int>(command.number), command.second)) {
        return play.fail(ScenarioRunner::kMalformed, "a drop needs a piece in its cell");
    }
    return ScenarioRunner::kOk;
}

int playDrag(ScenarioPlay& play, const ScenarioCommand& command) {
    if (!cellOnBoard(play, command.number)) {
        return offBoard(play);
    }
    const std::string& d = command.direction;
    const auto direction = d == "left"    ? SimSession::Direction::Left
                           : d == "right" ? SimSession::Direction::Right
                           : d == "up"    ? SimSession::Direction::Up
                                          : SimSession::Direction::Down;
    play.session.drag(static_cast<int>(command.number), direction);
    return ScenarioRunner::kOk;
}

// The state block, then the events heard since the last print.
int playPrint(ScenarioPlay& play, const ScenarioCommand&) {
    for (const std::string& line : play.session.describe()) {
        play.out << line << '\n';
    }
    for (const std::string& line : play.session.events().take()) {
        play.out << line << '\n';
    }
    play.out.flush();
    return ScenarioRunner::kOk;
}

int playSave(ScenarioPlay& play, const ScenarioCommand&) {
    play.session.save();
    return ScenarioRunner::kOk;
}

int playSnapshot(ScenarioPlay& play, const ScenarioCommand& command) {
    const std::string problem = play.session.snapshot(command.file);
    return problem.empty() ? ScenarioRunner::kOk : play.fail(ScenarioRunner::kMalformed, problem);
}

constexpr ScenarioVerb kVerbs[] = {
    {"mode", Kind::Mode, readMode, playMode, Needs::Nothing},
    {"seed", Kind::Seed, readInteger, playSeed, Needs::Nothing},
    {"start", Kind::Start, readNothing, playStart, Needs::Nothing},
    {"continue", Kind::Continue, readNothing, playContinue, Needs::Nothing},
    {"frames", Kind::Frames, readFrameCount, playFrames, Needs::Nothing},
    {"seconds", Kind::Seconds, readSeconds, playSeconds, Needs::Nothing},
    {"board", Kind::Board, readNothing, playBoard, Needs::GameAndRest},
    {"swap", Kind::Swap, readTwoCells, playSwap, Needs::GameAndRest},
    {"tap", Kind::Tap, readInteger, playTap, Needs::GameAndRest},
    {"prop", Kind::Prop, readPropAndCell, playProp, Needs::GameAndRest},
    {"drag", Kind::Drag, readCellAndDirection, playDrag, Needs::GameAndRest},
    {"print", Kind::Print, readNothing, playPrint, Needs::Game},
    {"save", Kind::Save, readNothing, playSave, Needs::Game},
    {"snapshot", Kind::Snapshot, readFileName, playSnapshot, Needs::Game},
    {"drop", Kind::Drop, readDrop, playDrop, Needs::Game},
};

} // namespace

const ScenarioVerb* findScenarioVerb(std::string_view name) {
    const auto* found = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                     [name](const ScenarioVerb& v) { return v.name == name; });
    return found == std::end(kVerbs) ? nullptr : found;
}

const ScenarioVerb& scenarioVerb(ScenarioCommand::Kind kind) {
    const auto* found = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                     [kind](const ScenarioVerb& v) { return v.kind == kind; });
    if (found == std::end(kVerbs)) {
        std::abort(); // a kind without its row in the table above
    }
    return *found;
}
