// glimmerdeep: the game in a desktop window, on a new game of one mode.
//
//   glimmerdeep [--mode N] [desktop options]   (--help lists them all, --version)
//
// --mode N picks the mode (1 Dead Rock, 2 Explore Earth, 3 Against Time; default 1). The other options are
// the desktop runner's (--writable, --resources, --scale, --headless, --frames, --save-frame).
#include "base/CommandLine.h"
#include "engine/ApplicationDelegate.hpp"
#include "engine/Director.hpp"
#include "engine/View.hpp"
#include "engine/desktop/DesktopRunner.hpp"
#include "frontend/GameDialogs.h"
#include "persistence/FigureManager.h"
#include "persistence/FilePath.h"
#include "persistence/SoundManager.h"
#include "persistence/Sqlite3DB.h"
#include "play/PlayServices.h"
#include "play/PlayUI.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// Starts the play scene of one mode once the engine is up.
class PlayDelegate : public engine::ApplicationDelegate {
public:
    explicit PlayDelegate(int mode) : m_mode(mode) {}

    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        if (director->getView() == nullptr) {
            director->setView(engine::View::create());
        }
        director->getView()->setDesignResolutionSize(720.f, 1280.f, engine::ResolutionPolicy::ExactFit);
        director->setAnimationInterval(1.0 / 60.0);
        FilePath::initPath();
        // Gold, props and best scores live in the local database; an unusable file is reported and left
        // untouched, and the game then runs without storing anything.
        Sqlite3DB::initDB("glomzerDB");
        FigureManager::getInstance()->initPropGoldTable();
        FigureManager::getInstance()->loadCounters();
        srand48(static_cast<long>(std::time(nullptr)));
        // The play scene asks for its dialogs through the services; the front end's are the real ones.
        playServices().dialogs = &gameDialogs();
        engine::Scene* scene = PlayUI::createScene(m_mode, true);
        if (scene == nullptr) {
            return false;
        }
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { SoundManager::getInstance()->pauseBackgroudSound(); }
    void applicationWillEnterForeground() override {
        if (SoundManager::getInstance()->getMusic()) {
            SoundManager::getInstance()->resumeBackgroundSound();
        }
    }
    void applicationWillTerminate() override {
        SoundManager::getInstance()->flushBoolToXml();
        FigureManager::getInstance()->saveCounters();
    }

private:
    int m_mode;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<base::OptionSpec> options{
        {"mode", 1, "N", "1 Dead Rock, 2 Explore Earth, 3 Against Time (1)"}};
    const std::span<const base::OptionSpec> desktop = engine::desktop::desktopOptionSpecs();
    options.insert(options.end(), desktop.begin(), desktop.end());
    const base::ProgramSpec program{"glimmerdeep", "", options};
    const base::CommandLine line = base::readCommandLine(program, argc, argv);
    const std::string usage = base::usageText(program);
    if (const std::optional<int> status = base::answerCommandLine(program, line, usage, 2)) {
        return *status;
    }
    const std::string mode = line.valueOr("mode", "1");
    if (mode != "1" && mode != "2" && mode != "3") {
        std::cerr << "glimmerdeep: --mode needs 1, 2 or 3, not '" << mode << "'\n";
        return 2;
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
    PlayDelegate delegate(mode[0] - '0');
    return engine::desktop::runDesktopApp(desktopOptions, delegate);
}
