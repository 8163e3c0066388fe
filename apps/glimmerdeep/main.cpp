// glimmerdeep: the game in a desktop window, from its start scene.
//
//   glimmerdeep [--mode N] [--language zh|en] [desktop options]   (--help lists them all, --version)
//
// With no option the game starts as on a phone: the start scene after the preloads. --mode N goes straight
// into a new game of that mode after the same start-up (1 Dead Rock, 2 Explore Earth, 3 Against Time).
// --language picks Chinese or English pictures and texts; without it the system's language decides
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG: Chinese for zh..., English for anything else). The other options are
// the desktop runner's (--writable, --resources, --scale, --headless, --frames, --save-frame).
#include "GameRecorder.h"
#include "RecordingFolder.h"
#include "base/CommandLine.h"
#include "common/Bridge.h"
#include "engine/FileUtils.hpp"
#include "engine/desktop/DesktopRunner.hpp"
#include "frontend/AppDelegate.h"
#include "platform/desktop/DesktopPlatform.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<base::OptionSpec> options{
        {"mode", 1, "N", "a new game of mode N after start-up: 1 Dead Rock, 2 Explore Earth, 3 Against Time"},
        {"language", 1, "zh|en", "Chinese or English (default: the system's language)"},
        {"record", 1, "FILE", "write the game to FILE as it goes, for glimmerdeep-sim --check to replay"}};
    const std::span<const base::OptionSpec> desktop = engine::desktop::desktopOptionSpecs();
    options.insert(options.end(), desktop.begin(), desktop.end());
    const base::ProgramSpec program{"glimmerdeep", "", options};
    const base::CommandLine line = base::readCommandLine(program, argc, argv);
    const std::string usage = base::usageText(program);
    if (const std::optional<int> status = base::answerCommandLine(program, line, usage, 2)) {
        return *status;
    }
    AppStartOptions start;
    if (line.has("mode")) {
        const std::string mode = line.valueOr("mode", "");
        if (mode != "1" && mode != "2" && mode != "3") {
            std::cerr << "glimmerdeep: --mode needs 1, 2 or 3, not '" << mode << "'\n";
            return 2;
        }
        start.firstMode = mode[0] - '0';
    }
    zelmora::platform::DesktopPlatformSettings platform;
    if (line.has("language")) {
        const std::string language = line.valueOr("language", "");
        if (language != "zh" && language != "en") {
            std::cerr << "glimmerdeep: --language needs zh or en, not '" << language << "'\n";
            return 2;
        }
        platform.language = language == "zh" ? 1 : 0;
    }
    engine::desktop::DesktopOptions desktopOptions;
    std::string error;
    if (!engine::desktop::desktopOptionsFrom(line, desktopOptions, error)) {
        std::cerr << "glimmerdeep: " << error << '\n' << usage;
        return 2;
    }
    if (!line.has("resources") && std::getenv("GLIMMERDEEP_RESOURCE_DIR") == nullptr) {
        desktopOptions.resourceDir = GLIMMERDEEP_BUILT_RESOURCE_DIR;
    }
    // Both are made once the runner has claimed the writable folder, where the platform side keeps its
    // files and the application object opens the database; the platform is there before the launch asks
    // for it and stays until the application object is gone.
    GameRecorder recorder;
    bool recording = false;
    if (line.has("record")) {
        if (!recorder.open(line.valueOr("record", ""), error)) {
            std::cerr << "glimmerdeep: " << error << '\n';
            return 2;
        }
        recording = true;
    }
    desktopOptions.stepObserver = &recorder;
    std::unique_ptr<zelmora::platform::DesktopPlatform> desktopPlatform;
    const int status =
        engine::desktop::runDesktopApp(desktopOptions, [&]() -> std::unique_ptr<engine::ApplicationDelegate> {
            desktopPlatform = std::make_unique<zelmora::platform::DesktopPlatform>(platform);
            zelmora::common::setBridgePlatform(desktopPlatform.get());
            const std::string writable = engine::FileUtils::getInstance().getWritablePath();
            if (const std::string path = automaticRecordingPath(writable); !recording && !path.empty()) {
                recording = recorder.open(path, error);
            }
            if (!recording) {
                return std::make_unique<AppDelegate>(start);
            }
            // A replay needs the seed, so it is chosen here rather than by the game.
            start.seed = static_cast<long>(std::time(nullptr));
            recorder.begin(*start.seed, start.firstMode, writable);
            return std::make_unique<RecordingDelegate>(std::make_unique<AppDelegate>(start), recorder);
        });
    zelmora::common::setBridgePlatform(nullptr);
    return status;
}
