// glimmerdeep-sim: plays a scenario file headless and prints what the game shows and does.
//
//   glimmerdeep-sim [--writable DIR] [--resources DIR] [--check] [--wait-limit MS] FILE|-   (--help,
//   --version)
//
// With --check, FILE is a game recorded in the window (glimmerdeep --record): it is replayed, and the state
// it ends in is compared with the one recorded; the first difference is printed. A recording cut short (the
// game was killed) is played as far as it goes and the state it comes to is printed.
//
// Pictures come from --resources, else GLIMMERDEEP_RESOURCE_DIR, else the resources this build generated;
// any picture that none of them holds is replaced by a plain placeholder, so the rules play the same.
//
// Exit codes: 0 the scenario ran (with --check: to the recorded state); 1 bad usage or unreadable file;
// 2 malformed scenario; 3 the board did not come to rest within 120 s of game time, or the ranking service
// stayed busy for 5 s (wait-net), or icons were still on their way after 5 s (wait-http), 5 s unless
// --wait-limit says otherwise; 4 the board at rest
// broke one of its rules (a fault of the game); 5 the replay ended in another state than the recording, or
// the recording holds no state to compare with. Errors are one line on standard error, naming the line.
#include "GameState.h"
#include "Recording.h"
#include "Scenario.h"
#include "ScenarioRunner.h"
#include "SimSession.h"
#include "base/CommandLine.h"
#include "engine/FileUtils.hpp"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr base::OptionSpec kOptions[] = {
    {"writable", 1, "DIR", "where the game's files go (default: a fresh temporary folder)"},
    {"resources", 1, "DIR", "where the pictures and sounds are"},
    {"check", 0, "", "replay a recorded game and compare the state it ends in with the recorded one"},
    {"wait-limit", 1, "MS", "how long wait-net and wait-http wait, in milliseconds (default 5000)"},
};

constexpr int kStateDiffers = 5;
const base::ProgramSpec kProgram{"glimmerdeep-sim", "FILE|-", kOptions, 1, 1};

// A fresh directory for this run, so that the player's own settings and saved games are never touched.
std::string makeTemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmerdeep-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

std::optional<std::chrono::milliseconds> readWaitLimit(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < 1 || value > 600000) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(value);
}

} // namespace

int main(int argc, char** argv) {
    const base::CommandLine line = base::readCommandLine(kProgram, argc, argv);
    if (const std::optional<int> status =
            base::answerCommandLine(kProgram, line, base::usageText(kProgram), 1)) {
        return *status;
    }
    std::string writable = line.valueOr("writable", "");
    std::string resources = line.valueOr("resources", "");
    const std::string& file = line.operands.front();
    const std::optional<std::chrono::milliseconds> waitLimit =
        readWaitLimit(line.valueOr("wait-limit", "5000"));
    if (!waitLimit) {
        std::cerr << "glimmerdeep-sim: --wait-limit wants a whole number of milliseconds from 1 to 600000\n";
        return 1;
    }

    std::stringstream text;
    if (file == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream in(file);
        if (!in) {
            std::cerr << file << ": cannot be read\n";
            return 1;
        }
        text << in.rdbuf();
    }
    const std::string name = file == "-" ? "<stdin>" : file;
    const bool check = line.has("check");
    const RecordingReadResult parsed = check ? readRecording(text.str()) : RecordingReadResult{};
    const ScenarioParseResult scenario = check ? ScenarioParseResult{} : parseScenario(text.str());
    if (check ? !parsed.ok : !scenario.ok) {
        std::cerr << name << ": " << (check ? parsed.error : scenario.error) << '\n';
        return ScenarioRunner::kMalformed;
    }

    if (resources.empty() && std::getenv("GLIMMERDEEP_RESOURCE_DIR") == nullptr &&
        std::filesystem::is_directory(GLIMMERDEEP_BUILT_RESOURCE_DIR)) {
        resources = GLIMMERDEEP_BUILT_RESOURCE_DIR;
    }
    if (!resources.empty()) {
        engine::FileUtils::getInstance().setResourceRoot(resources);
    }

    const bool temporary = writable.empty();
    if (temporary) {
        writable = makeTemporaryDirectory();
        if (writable.empty()) {
            std::cerr << "glimmerdeep-sim: cannot create a temporary directory\n";
            return 1;
        }
    }
    int code = ScenarioRunner::kOk;
    {
        SimSession session(writable);
        ScenarioRunner runner(session, std::cout);
        runner.setWaitLimit(*waitLimit);
        code = runner.run(check ? parsed.commands : scenario.commands);
        if (code != ScenarioRunner::kOk) {
            std::cerr << name << ": " << runner.error() << '\n';
        } else if (check && parsed.state.empty()) {
            // A game killed while it was recorded: played as far as it went, and what it came to shown.
            for (const std::string& stateLine : describeState()) {
                std::cout << stateLine << '\n';
            }
            std::cerr << name << ": the recording holds no state to compare with (was the game cut short?)\n";
            code = kStateDiffers;
        } else if (check) {
            const std::string difference = firstDifference(parsed.state, describeState());
            if (!difference.empty()) {
                std::cerr << name << ": " << difference << '\n';
                code = kStateDiffers;
            }
        }
    }
    if (temporary) {
        std::error_code ignored;
        std::filesystem::remove_all(writable, ignored);
    }
    return code;
}
