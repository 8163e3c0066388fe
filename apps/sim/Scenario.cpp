/*
 * Turns scenario text into a list of commands, line by line. Each line loses its comment and is
 * split into words; the first word picks a row of the verb table, whose reader checks the
 * remaining words and fills the command. A board command is the exception: it stays open and takes
 * the following lines as rows until 'end'. The first error stops the parse and is reported with
 * its line.
 */
#include "Scenario.h"

#include "ScenarioVerbs.h"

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
    // A '#' starts a comment even inside a word, so no argument can contain one.
    const auto hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

std::string lineError(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

} // namespace

bool isPlaceableCellToken(const std::string& token) {
    if (token == "C") {
        return true;
    }
    // The accepted tokens are case-sensitive: "S2", "4" and "4h" pass, while "S4", "7", "4H" and
    // "4hv" do not.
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

    // Returns a copy of the result, so that a caller can leave with 'return fail(...)'. Commands
    // read before the error stay in the list; only ok tells whether it is complete.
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
        // This comes before the verb lookup because rows are not commands: until 'end', a line
        // such as 'swap 1 2' is refused as a bad cell token.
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
        const ScenarioVerb* verb = findScenarioVerb(words[0]);
        if (verb == nullptr) {
            return fail(lineNo, "unknown command '" + words[0] + "'");
        }
        command.kind = verb->kind;
        const std::string problem = verb->readArgs(words[0], {words.begin() + 1, words.end()}, command);
        if (!problem.empty()) {
            return fail(lineNo, problem);
        }
        result.commands.push_back(command);
        if (command.kind == ScenarioCommand::Kind::Board) {
            // The pointer goes into the vector, which stays valid because no command is appended
            // until 'end' has cleared it.
            openBoard = &result.commands.back();
        }
    }
    if (openBoard != nullptr) {
        // Names the line of the board command, since the end of the text would not show which
        // board was left open.
        return fail(openBoard->line, "board without end");
    }
    result.ok = true;
    return result;
}
