/*
 * Reads a recorded game back from its text and compares its final state with that of a replay.
 * readRecording drops an unfinished last line, lets parseScenario check the grammar, has
 * checkOrder look for errors that would otherwise surface in mid-replay, and then collects the
 * state lines, which the parser skips as comments. firstDifference is for afterwards, when the
 * replay has produced its own state lines.
 */
#include "Recording.h"

#include <algorithm>
#include <sstream>

namespace {

using Kind = ScenarioCommand::Kind;

bool takesPoint(Kind kind) {
    return kind == Kind::Touch || kind == Kind::Press || kind == Kind::Move || kind == Kind::Release ||
           kind == Kind::Cancel;
}

std::string lineError(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

// What the replay would refuse only once it got there, found before anything is played.
std::string checkOrder(const std::vector<ScenarioCommand>& commands) {
    // Mirrors the step counter that the play functions keep: after 'app', 'frames 10' and 'step
    // 25' it stands at 25, so a following 'step 20' is refused.
    long long reached = 0;
    for (const ScenarioCommand& command : commands) {
        if (takesPoint(command.kind) &&
            !(command.x >= 0.f && command.x <= 720.f && command.y >= 0.f && command.y <= 1280.f)) {
            return lineError(command.line, "the point lies off the 720 x 1280 canvas");
        }
        if (command.kind == Kind::App) {
            // Steps are counted from the launch, so each 'app' starts again at 0, as playApp does
            // in a replay.
            reached = 0;
        } else if (command.kind == Kind::Frames) {
            reached += command.number;
        } else if (command.kind == Kind::Step) {
            if (command.number < reached) {
                return lineError(command.line, "step " + std::to_string(command.number) +
                                                   " comes after step " + std::to_string(reached));
            }
            reached = command.number;
        }
    }
    return {};
}

} // namespace

std::string hexBytes(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        // A plain char may be negative, and shifting it would then give a negative index into the
        // digits. As unsigned, the byte 0xa7 gives 10 and 7, hence "a7".
        const auto value = static_cast<unsigned char>(byte);
        hex.push_back(kDigits[value >> 4]);
        hex.push_back(kDigits[value & 15]);
    }
    return hex;
}

RecordingReadResult readRecording(const std::string& text) {
    RecordingReadResult result;
    // Without any line end rfind gives npos, and npos + 1 wraps to 0, so a text of one unfinished
    // line becomes empty and reads as a recording without commands.
    const std::string whole =
        text.empty() || text.back() == '\n' ? text : text.substr(0, text.rfind('\n') + 1);
    const ScenarioParseResult parsed = parseScenario(whole);
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    result.error = checkOrder(parsed.commands);
    if (!result.error.empty()) {
        return result;
    }
    std::istringstream in(whole);
    const std::string prefix = kStateLinePrefix;
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            result.state.push_back(line.substr(prefix.size()));
        }
    }
    result.commands = parsed.commands;
    result.ok = true;
    return result;
}

std::string firstDifference(const std::vector<std::string>& recorded,
                            const std::vector<std::string>& replayed) {
    const std::size_t common = std::min(recorded.size(), replayed.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (recorded[i] != replayed[i]) {
            return "state line " + std::to_string(i + 1) + ": recorded '" + recorded[i] + "', replayed '" +
                   replayed[i] + "'";
        }
    }
    if (recorded.size() != replayed.size()) {
        const bool shorter = replayed.size() < recorded.size();
        return "state line " + std::to_string(common + 1) + ": " +
               (shorter ? "recorded '" + recorded[common] + "', replayed nothing"
                        : "recorded nothing, replayed '" + replayed[common] + "'");
    }
    return {};
}
