#include "Scenario.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

std::string stripComment(const std::string& line) {
    const auto hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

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

std::string lineError(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

} // namespace

bool isPlaceableCellToken(const std::string& token) {
    if (token == "C") {
        return true;
    }
    if (token.size() == 2 && token[0] == 'S') {
        return token[1] >= '1' && token[1] <= '3';
    }
    if (token.empty() || token[0] < '1' || token[0] > '6') {
        return false;
    }
    if (token.size() == 1) {
        return true;
    }
    return token.size() == 2 && (token[1] == 'h' || token[1] == 'v' || token[1] == 'a');
}

ScenarioParseResult parseScenario(const std::string& text) {
    ScenarioParseResult result;
    std::istringstream in(text);
    std::string rawLine;
    int lineNo = 0;
    ScenarioCommand* openBoard = nullptr; // a board command still reading its rows

    auto fail = [&result](int line, const std::string& what) {
        result.ok = false;
        result.error = lineError(line, what);
        return result;
    };

    while (std::getline(in, rawLine)) {
        ++lineNo;
        const std::vector<std::string> words = splitWords(stripComment(rawLine));
        if (words.empty()) {
            continue;
        }
        if (openBoard != nullptr) {
            if (words.size() == 1 && words[0] == "end") {
                if (openBoard->rows.empty()) {
                    return fail(lineNo, "board without rows");
                }
                openBoard = nullptr;
                continue;
            }
            for (const auto& token : words) {
                if (!isPlaceableCellToken(token)) {
                    return fail(lineNo, "bad cell token '" + token + "'");
                }
            }
            openBoard->rows.push_back(words);
            continue;
        }

        ScenarioCommand command;
        command.line = lineNo;
        const std::string& name = words[0];
        const std::size_t args = words.size() - 1;
        auto needArgs = [&](std::size_t n) { return args == n; };

        if (name == "mode" || name == "seed" || name == "frames" || name == "tap") {
            if (!needArgs(1) || !parseInteger(words[1], command.number)) {
                return fail(lineNo, name + " needs one integer");
            }
            if (name == "mode") {
                command.kind = ScenarioCommand::Kind::Mode;
                if (command.number < 1 || command.number > 3) {
                    return fail(lineNo, "mode must be 1, 2 or 3");
                }
            } else if (name == "seed") {
                command.kind = ScenarioCommand::Kind::Seed;
            } else if (name == "frames") {
                command.kind = ScenarioCommand::Kind::Frames;
                if (command.number < 0) {
                    return fail(lineNo, "frames must not be negative");
                }
            } else {
                command.kind = ScenarioCommand::Kind::Tap;
            }
        } else if (name == "seconds") {
            if (!needArgs(1) || !parseNumber(words[1], command.seconds) || command.seconds < 0) {
                return fail(lineNo, "seconds needs one non-negative number");
            }
            command.kind = ScenarioCommand::Kind::Seconds;
        } else if (name == "swap") {
            long long second = 0;
            if (!needArgs(2) || !parseInteger(words[1], command.number) || !parseInteger(words[2], second)) {
                return fail(lineNo, "swap needs two cell indices");
            }
            command.kind = ScenarioCommand::Kind::Swap;
            command.second = static_cast<int>(second);
        } else if (name == "prop") {
            long long kind = 0;
            if (!needArgs(2) || !parseInteger(words[1], kind) || !parseInteger(words[2], command.number)) {
                return fail(lineNo, "prop needs a prop kind and a cell index");
            }
            if (kind < 0 || kind > 3) {
                return fail(lineNo, "prop kind must be 0 to 3 (hammer, bomb, cross bomb, reshuffle)");
            }
            command.kind = ScenarioCommand::Kind::Prop;
            command.second = static_cast<int>(kind);
        } else if (name == "drag") {
            if (!needArgs(2) || !parseInteger(words[1], command.number)) {
                return fail(lineNo, "drag needs a cell index and a direction");
            }
            const std::string& dir = words[2];
            if (dir != "left" && dir != "right" && dir != "up" && dir != "down") {
                return fail(lineNo, "drag direction must be left, right, up or down");
            }
            command.kind = ScenarioCommand::Kind::Drag;
            command.direction = dir;
        } else if (name == "snapshot") {
            if (!needArgs(1)) {
                return fail(lineNo, "snapshot needs one file name");
            }
            command.kind = ScenarioCommand::Kind::Snapshot;
            command.file = words[1];
        } else if (name == "start" || name == "print" || name == "board" || name == "save" ||
                   name == "continue") {
            if (!needArgs(0)) {
                return fail(lineNo, name + " takes no argument");
            }
            command.kind = name == "start"      ? ScenarioCommand::Kind::Start
                           : name == "print"    ? ScenarioCommand::Kind::Print
                           : name == "save"     ? ScenarioCommand::Kind::Save
                           : name == "continue" ? ScenarioCommand::Kind::Continue
                                                : ScenarioCommand::Kind::Board;
        } else {
            return fail(lineNo, "unknown command '" + name + "'");
        }
        result.commands.push_back(command);
        if (command.kind == ScenarioCommand::Kind::Board) {
            openBoard = &result.commands.back();
        }
    }
    if (openBoard != nullptr) {
        return fail(openBoard->line, "board without end");
    }
    result.ok = true;
    return result;
}
