/*
 * Defines the scenario commands as one table that ties each word to its kind, its argument reader,
 * its play function and what it needs of the session. Readers run while the text is parsed and can
 * check only form and fixed ranges; play functions run later, when a board exists to check cell
 * indices against. Both report trouble as text: a reader returns it, a play function hands it to
 * fail with an exit code. Mode, seed, step count and replay flag are kept in ScenarioPlay, so
 * earlier commands shape later ones.
 */
#include "ScenarioVerbs.h"

#include "BoardText.h"
#include "ScenarioRunner.h"
#include "board/JewelMatrixOper.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace {

using Kind = ScenarioCommand::Kind;
using Needs = ScenarioVerb::Needs;
using Args = std::vector<std::string>;

// Whole-word integer parsing: "12x" or an empty word is refused rather than read as 12 or 0.
bool parseInteger(const std::string& word, long long& out) {
    if (word.empty()) {
        return false;
    }
    // strtoll reports overflow only through errno and never clears it, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 10);
    // The end pointer shows how far the number reached: for "12x" it stops at the x, for "abc" it
    // never leaves the start. The caller's value is written only after these checks.
    if (errno != 0 || end == word.c_str() || *end != '\0') {
        return false;
    }
    out = value;
    return true;
}

// Follows parseInteger, but strtod also takes exponents and the words "inf" and "nan", so callers
// that need a finite value must test for it.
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

// The integer may have any sign or size here; cell indices are checked against the board when the
// command is played. The name is passed in because several commands share this reader.
std::string readInteger(std::string_view name, const Args& args, ScenarioCommand& command) {
    if (args.size() != 1 || !parseInteger(args[0], command.number)) {
        return std::string(name) + " needs one integer";
    }
    return {};
}

// Builds on readInteger and tests the range only if that succeeded, so a missing or malformed
// number keeps its own message.
std::string readMode(std::string_view name, const Args& args, ScenarioCommand& command) {
    std::string problem = readInteger(name, args, command);
    if (problem.empty() && (command.number < 1 || command.number > 3)) {
        problem = "mode must be 1, 2 or 3";
    }
    return problem;
}

// Also reads 'step', whose number is a count of steps since the launch and so cannot be negative
// either.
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

// The first cell goes to number and the other to second: 'swap 3 4' gives 3 and 4. playSwap relies
// on this split.
std::string readTwoCells(std::string_view, const Args& args, ScenarioCommand& command) {
    long long second = 0;
    if (args.size() != 2 || !parseInteger(args[0], command.number) || !parseInteger(args[1], second)) {
        return "swap needs two cell indices";
    }
    command.second = static_cast<int>(second);
    return {};
}

// The order is the reverse of a swap's: 'prop 1 20' puts the kind 1 in second and the cell 20 in
// number, so that number holds the cell for each command that names one.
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
    // playDrag treats whatever is not left, right or up as down, so no other word may get past
    // this test.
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
    // The range depends on the first word: a value of 0 suits a prop but neither gold nor time. An
    // unknown word ends in false and gets the same message as a value out of range.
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

std::string readPrint(std::string_view name, const Args& args, ScenarioCommand& command) {
    if (args.size() == 1 && args[0] == "labels") {
        command.labels = true;
        return {};
    }
    // With no words the command prints the state, since labels stays false; any word other than
    // labels is refused with the message for a command without arguments.
    return readNothing(name, args, command);
}

// A design-canvas point: 720 x 1280, origin at the lower left.
std::string readPoint(std::string_view name, const Args& args, ScenarioCommand& command) {
    double x = 0.0;
    double y = 0.0;
    // strtod accepts "inf" and "nan", which are no positions on a canvas. Points outside the
    // canvas do pass here; only readRecording refuses them.
    if (args.size() != 2 || !parseNumber(args[0], x) || !parseNumber(args[1], y) || !std::isfinite(x) ||
        !std::isfinite(y)) {
        return std::string(name) + " needs two design coordinates X Y";
    }
    command.x = static_cast<float>(x);
    command.y = static_cast<float>(y);
    return {};
}

std::string readLanguage(std::string_view, const Args& args, ScenarioCommand& command) {
    if (args.size() != 1 || (args[0] != "zh" && args[0] != "en")) {
        return "language needs zh or en";
    }
    command.language = args[0] == "zh" ? 1 : 0;
    return {};
}

// Stores nothing, because the kind KeyBack already says which key is meant.
std::string readKey(std::string_view, const Args& args, ScenarioCommand&) {
    return args.size() == 1 && args[0] == "back" ? "" : "key knows only back";
}

// Text is split at blanks before it gets here, so one command types one word and a longer text
// cannot be given in quotes.
std::string readTypedText(std::string_view, const Args& args, ScenarioCommand& command) {
    if (args.size() != 1) {
        return "type needs one word";
    }
    command.file = args[0];
    return {};
}

std::string readFileName(std::string_view, const Args& args, ScenarioCommand& command) {
    if (args.size() != 1) {
        return "snapshot needs one file name";
    }
    command.file = args[0];
    return {};
}

// "file NAME HEX": a plain file name (no folder, nothing hidden) and its bytes as hexadecimal digits.
std::string readFileAndBytes(std::string_view, const Args& args, ScenarioCommand& command) {
    // Two digits make one byte, so an odd count means that a digit is missing.
    if (args.size() != 2 || args[1].size() % 2 != 0) {
        return "file needs a name and its bytes in hexadecimal";
    }
    const std::string& name = args[0];
    // Words from the parser are never empty, which front relies on. The leading dot rules out ".."
    // as well as hidden names, and both kinds of slash are refused whatever the platform.
    if (name.front() == '.' || name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
        return "file takes a plain file name, not '" + name + "'";
    }
    command.file = name;
    command.bytes.clear();
    for (std::size_t i = 0; i < args[1].size(); i += 2) {
        // Only lower-case digits count, which is what hexBytes writes; -1 marks anything else.
        const auto digit = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        };
        const int high = digit(args[1][i]);
        const int low = digit(args[1][i + 1]);
        if (high < 0 || low < 0) {
            return "file needs a name and its bytes in hexadecimal";
        }
        // The first digit is the high half: "2a" gives 2 * 16 + 10 = 42.
        command.bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return {};
}

// ---- play steps ----

bool cellOnBoard(const ScenarioPlay& play, long long tag) {
    // The board is used without a null test, so each command that calls this needs a row in the
    // table that asks for a game.
    JewelMatrixOper* board = play.session.board();
    // Cells are numbered from 0 to rows times columns minus 1: a board of 8 rows and 7 columns
    // takes 0 to 55. The product is formed as long long, so that a huge index is compared before
    // any cast to int could shorten it.
    return tag >= 0 && tag < static_cast<long long>(board->getRow()) * board->getCol();
}

int offBoard(ScenarioPlay& play) {
    return play.fail(ScenarioRunner::kMalformed, "cell index off the board");
}

// Only notes the mode for a later start, continue or app; a running game is left as it is.
int playMode(ScenarioPlay& play, const ScenarioCommand& command) {
    play.mode = static_cast<int>(command.number);
    play.modeGiven = true;
    return ScenarioRunner::kOk;
}

int playSeed(ScenarioPlay& play, const ScenarioCommand& command) {
    play.seed = static_cast<long>(command.number);
    // playApp needs to know whether a seed was given at all, since any number, 0 included, can be
    // a real one.
    play.seedGiven = true;
    return ScenarioRunner::kOk;
}

int playFrames(ScenarioPlay& play, const ScenarioCommand& command) {
    play.session.stepFrames(static_cast<long>(command.number));
    // Frames count as steps, so after 'frames 10' a 'step 25' runs only the 15 that are left.
    play.step += command.number;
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
    // Having a game tells the two failures apart: a scene that was made but never settled, or no
    // scene at all.
    return play.session.hasGame()
               ? play.fail(ScenarioRunner::kNotStill, "the board did not come to rest within 120 s")
               : play.fail(ScenarioRunner::kMalformed, "no play scene for this mode");
}

int playStart(ScenarioPlay& play, const ScenarioCommand&) {
    return enteredGame(play, play.session.start(play.mode, play.seed));
}

// Takes the mode but no seed, unlike start.
int playContinue(ScenarioPlay& play, const ScenarioCommand&) {
    return enteredGame(play, play.session.continueGame(play.mode));
}

int playBoard(ScenarioPlay& play, const ScenarioCommand& command) {
    // This is the first point where the rows can be held against a real board, since the parser
    // does not know its dimensions.
    const std::string problem = replaceBoard(*play.session.board(), command.rows);
    return problem.empty() ? ScenarioRunner::kOk : play.fail(ScenarioRunner::kMalformed, problem);
}

int playSwap(ScenarioPlay& play, const ScenarioCommand& command) {
    // Both indices are checked before the swap, so a bad second cell leaves the board untouched.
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
    // A valid cell is not enough: the session may still turn the prop down, and the run then ends
    // instead of going on without its effect.
    if (!play.session.prop(command.second, static_cast<int>(command.number))) {
        return play.fail(ScenarioRunner::kMalformed, "the board refused the prop");
    }
    return ScenarioRunner::kOk;
}

int playDrop(ScenarioPlay& play, const ScenarioCommand& command) {
    if (!cellOnBoard(play, command.number)) {
        return offBoard(play);
    }
    // The last branch can stand for time without a test because readDrop let only gold, prop and
    // time through.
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
    // Down is the fallback here, which holds because readCellAndDirection accepts just the four
    // words.
    const auto direction = d == "left"    ? SimSession::Direction::Left
                           : d == "right" ? SimSession::Direction::Right
                           : d == "up"    ? SimSession::Direction::Up
                                          : SimSession::Direction::Down;
    play.session.drag(static_cast<int>(command.number), direction);
    return ScenarioRunner::kOk;
}

void write(ScenarioPlay& play, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        play.out << line << '\n';
    }
}

// The state block while a game runs, the events heard since the last print, then the scene, its dialogs
// and the counters; or, for print labels, the labels of the top-most dialog.
int playPrint(ScenarioPlay& play, const ScenarioCommand& command) {
    if (command.labels) {
        // Printing labels leaves the collected events alone, so they still appear in the next full
        // print.
        write(play, play.session.describeLabels());
    } else {
        if (play.session.hasGame()) {
            write(play, play.session.describe());
        }
        write(play, play.session.events().take());
        write(play, play.session.describeFrontend());
    }
    // Flushed at each print, so that the lines are out even if a later command ends the run or
    // hangs.
    play.out.flush();
    return ScenarioRunner::kOk;
}

// ---- the front end ----

int playLanguage(ScenarioPlay& play, const ScenarioCommand& command) {
    play.session.setLanguage(command.language);
    return ScenarioRunner::kOk;
}

int playApp(ScenarioPlay& play, const ScenarioCommand&) {
    // An empty optional tells launchApp that the scenario set no seed, rather than passing on
    // whatever play.seed holds.
    const std::optional<long> seed = play.seedGiven ? std::optional<long>(play.seed) : std::nullopt;
    if (play.exact) {
        // The window's first step comes after the launch; the replay's too.
        play.step = 0;
        // A mode of 0 lies outside the 1 to 3 that readMode accepts, so it can stand for no mode
        // given. A replay has its own failure message, since it does not wait for a first scene as
        // the other branch does.
        return play.session.launchApp(seed, play.modeGiven ? play.mode : 0, false)
                   ? ScenarioRunner::kOk
                   : play.fail(ScenarioRunner::kMalformed, "the game did not launch");
    }
    if (!play.session.launchApp(seed)) {
        return play.fail(ScenarioRunner::kNotStill, "the game did not show its first scene within 120 s");
    }
    return ScenarioRunner::kOk;
}

engine::Point pointOf(const ScenarioCommand& command) {
    return {command.x, command.y};
}

int playTouch(ScenarioPlay& play, const ScenarioCommand& command) {
    play.session.touch(pointOf(command));
    return ScenarioRunner::kOk;
}

int playPress(ScenarioPlay& play, const ScenarioCommand& command) {
    play.session.press(pointOf(command));
    return ScenarioRunner::kOk;
}

int noTouchDown(ScenarioPlay& play) {
    return play.fail(ScenarioRunner::kMalformed, "no touch is down: 'press' comes first");
}

// A move without a press is an error of the scenario, and the false returned by the session is how
// it shows; release and cancel work alike.
int playMove(ScenarioPlay& play, const ScenarioCommand& command) {
    return play.session.move(pointOf(command)) ? ScenarioRunner::kOk : noTouchDown(play);
}

int playRelease(ScenarioPlay& play, const ScenarioCommand& command) {
    return play.session.release(pointOf(command)) ? ScenarioRunner::kOk : noTouchDown(play);
}

int playKey(ScenarioPlay& play, const ScenarioCommand&) {
    play.session.keyBack();
    return ScenarioRunner::kOk;
}

int playBackground(ScenarioPlay& play, const ScenarioCommand&) {
    play.session.background();
    return ScenarioRunner::kOk;
}

int playForeground(ScenarioPlay& play, const ScenarioCommand&) {
    play.session.foreground();
    return ScenarioRunner::kOk;
}

int playType(ScenarioPlay& play, const ScenarioCommand& command) {
    // The word travels in the file field, where readTypedText put it.
    play.session.type(command.file);
    return ScenarioRunner::kOk;
}

// "5 s", or "300 ms" for a limit of no whole seconds.
std::string limitText(std::chrono::milliseconds limit) {
    // 1500 leaves a remainder and is written as "1500 ms", so a limit is never shown rounded.
    return limit.count() % 1000 == 0 ? std::to_string(limit.count() / 1000) + " s"
                                     : std::to_string(limit.count()) + " ms";
}

int playWaitNet(ScenarioPlay& play, const ScenarioCommand&) {
    // The limit comes from ScenarioRunner::setWaitLimit, so the message has to be built from it
    // rather than name a fixed time.
    if (!play.session.waitNet(play.waitLimit)) {
        // The run ends here, and its end would otherwise wait for the exchange in progress to reach its
        // own time limit: up to as long again as the wait itself.
        play.session.stopNetAtOnce();
        return play.fail(ScenarioRunner::kNotStill,
                         "the ranking service was still busy after " + limitText(play.waitLimit));
    }
    return ScenarioRunner::kOk;
}

int playWaitHttp(ScenarioPlay& play, const ScenarioCommand&) {
    if (!play.session.waitHttp(play.waitLimit)) {
        return play.fail(ScenarioRunner::kNotStill,
                         "icons were still on their way after " + limitText(play.waitLimit));
    }
    return ScenarioRunner::kOk;
}

int playCancel(ScenarioPlay& play, const ScenarioCommand& command) {
    return play.session.cancel(pointOf(command)) ? ScenarioRunner::kOk : noTouchDown(play);
}

// Nothing switches this off again, so it must come before the inputs it is to govern. From here on
// 'step' is allowed, touches no longer wait for an idle scene, and app launches without stepping
// to a first scene.
int playReplay(ScenarioPlay& play, const ScenarioCommand&) {
    play.exact = true;
    return ScenarioRunner::kOk;
}

int playStep(ScenarioPlay& play, const ScenarioCommand& command) {
    if (!play.exact) {
        return play.fail(ScenarioRunner::kMalformed, "step is for replays: 'replay' comes first");
    }
    // Steps cannot be undone. The same step may be named again, which runs no frames and lets
    // several inputs fall on one step.
    if (command.number < play.step) {
        return play.fail(ScenarioRunner::kMalformed, "step " + std::to_string(command.number) +
                                                         " comes after step " + std::to_string(play.step));
    }
    // The command names an absolute step, the session wants a difference: from step 40, 'step 100'
    // runs 60 frames.
    play.session.stepFrames(static_cast<long>(command.number - play.step));
    play.step = command.number;
    return ScenarioRunner::kOk;
}

int playFile(ScenarioPlay& play, const ScenarioCommand& command) {
    // An empty text means success, here and in playSnapshot; anything else becomes the error of
    // the run.
    const std::string problem = play.session.writeFile(command.file, command.bytes);
    return problem.empty() ? ScenarioRunner::kOk : play.fail(ScenarioRunner::kMalformed, problem);
}

int playSave(ScenarioPlay& play, const ScenarioCommand&) {
    play.session.save();
    return ScenarioRunner::kOk;
}

int playSnapshot(ScenarioPlay& play, const ScenarioCommand& command) {
    const std::string problem = play.session.snapshot(command.file);
    return problem.empty() ? ScenarioRunner::kOk : play.fail(ScenarioRunner::kMalformed, problem);
}

// A new command needs a kind in ScenarioCommand and a row here, with a word and a kind no other
// row uses, since both lookups take the first match. The last column decides what ScenarioRunner
// checks before the play function and waits for after it: GameAndRest steps until the board is
// still, SceneAndIdle until the scene is idle unless a replay runs, while Game, Scene and Nothing
// wait for nothing.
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
    {"print", Kind::Print, readPrint, playPrint, Needs::Scene},
    {"save", Kind::Save, readNothing, playSave, Needs::Game},
    {"snapshot", Kind::Snapshot, readFileName, playSnapshot, Needs::Scene},
    {"drop", Kind::Drop, readDrop, playDrop, Needs::Game},
    {"language", Kind::Language, readLanguage, playLanguage, Needs::Nothing},
    {"app", Kind::App, readNothing, playApp, Needs::Nothing},
    {"touch", Kind::Touch, readPoint, playTouch, Needs::SceneAndIdle},
    {"press", Kind::Press, readPoint, playPress, Needs::SceneAndIdle},
    {"move", Kind::Move, readPoint, playMove, Needs::SceneAndIdle},
    {"release", Kind::Release, readPoint, playRelease, Needs::SceneAndIdle},
    {"key", Kind::KeyBack, readKey, playKey, Needs::SceneAndIdle},
    {"background", Kind::Background, readNothing, playBackground, Needs::SceneAndIdle},
    {"foreground", Kind::Foreground, readNothing, playForeground, Needs::SceneAndIdle},
    {"wait-net", Kind::WaitNet, readNothing, playWaitNet, Needs::Nothing},
    {"type", Kind::Type, readTypedText, playType, Needs::SceneAndIdle},
    {"replay", Kind::Replay, readNothing, playReplay, Needs::Nothing},
    {"step", Kind::Step, readFrameCount, playStep, Needs::Nothing},
    {"cancel", Kind::Cancel, readPoint, playCancel, Needs::SceneAndIdle},
    {"file", Kind::File, readFileAndBytes, playFile, Needs::Nothing},
    {"wait-http", Kind::WaitHttp, readNothing, playWaitHttp, Needs::Nothing},
};

} // namespace

// Used while parsing, where an unknown word is an ordinary mistake in the text, so it gives null
// for the parser to report. The row belongs to a constant table, so the pointer stays valid for
// the whole run.
const ScenarioVerb* findScenarioVerb(std::string_view name) {
    const auto* found = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                     [name](const ScenarioVerb& v) { return v.name == name; });
    return found == std::end(kVerbs) ? nullptr : found;
}

// Used while running, where the kind comes from a command already matched to a row. A kind without
// one is therefore an error in the program, not in the scenario, and no exit code is kept for it.
const ScenarioVerb& scenarioVerb(ScenarioCommand::Kind kind) {
    const auto* found = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                     [kind](const ScenarioVerb& v) { return v.kind == kind; });
    if (found == std::end(kVerbs)) {
        std::abort(); // a kind without its row in the table above
    }
    return *found;
}
