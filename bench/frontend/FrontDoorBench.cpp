// The front door's costs on one core: from the start of the game to the first drawn frame of its start
// scene (the application object, the database, fonts, the fourteen preloads, the scene), one scene switch
// (start scene to mode selection, mode selection to a play scene) with the frame that shows it, and the
// whole program from exec to a headless first frame written out.
#include "DrawnPlay.h"
#include "engine/Director.hpp"
#include "engine/Logger.hpp"
#include "engine/Scene.hpp"
#include "frontend/SelPlayModelUI.h"
#include "frontend/StartUI.h"
#include "play/PlayUI.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Every figure here is for one core: the loader thread shares it with the main thread.
void pinToOneCore() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof one, &one);
}

std::string freshFolder() {
    std::string dir = (fs::temp_directory_path() / "glimmerdeep-bench-XXXXXX").string();
    return mkdtemp(dir.data()) != nullptr ? dir : std::string();
}

// Construction of the game's pieces to the first frame that shows the start scene, in a new folder (a
// first run: the database and its tables are made too).
void BM_StartUpToFirstFrame(benchmark::State& state) {
    pinToOneCore();
    engine::Logger::setLevel(engine::LogLevel::Error);
    for (auto _ : state) {
        const std::string dir = freshFolder();
        const auto start = Clock::now();
        {
            DrawnPlay play(dir, GLIMMERDEEP_RESOURCE_DIR);
            play.drawEveryFrame(true);
            if (!play.session().launchApp(5L)) {
                state.SkipWithError("the start scene did not come");
                break;
            }
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        }
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One scene switch and the frame that shows the new scene: 0 start scene to mode selection, 1 mode
// selection to a new Dead Rock game.
void BM_SceneSwitch(benchmark::State& state) {
    pinToOneCore();
    engine::Logger::setLevel(engine::LogLevel::Error);
    const std::string dir = freshFolder();
    {
        DrawnPlay play(dir, GLIMMERDEEP_RESOURCE_DIR);
        play.drawEveryFrame(true);
        if (!play.session().launchApp(5L)) {
            state.SkipWithError("the start scene did not come");
        }
        engine::Director* director = engine::Director::getInstance();
        for (auto _ : state) {
            state.PauseTiming();
            director->replaceScene(state.range(0) == 0 ? StartUI::createScene()
                                                       : SelPlayModelUI::createScene());
            play.session().runUntilIdle();
            state.ResumeTiming();
            director->replaceScene(state.range(0) == 0 ? SelPlayModelUI::createScene()
                                                       : PlayUI::createScene(1, true));
            play.session().stepFrames(1);
        }
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}
BENCHMARK(BM_SceneSwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

// The real program, exec to exit: start-up, two headless frames (the first that shows the start scene) and
// that frame written as a PNG, on one core.
void BM_ProgramToFirstFrame(benchmark::State& state) {
    pinToOneCore();
    for (auto _ : state) {
        const std::string dir = freshFolder();
        const std::string frame = dir + "/frame.png";
        const std::string writable = dir + "/writable";
        const char* argv[] = {GAME_PATH,     "--headless", "--frames",       "2",    "--save-frame",
                              frame.c_str(), "--writable", writable.c_str(), nullptr};
        const auto start = Clock::now();
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, GAME_PATH, nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not run");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
}
BENCHMARK(BM_ProgramToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
