// One whole frame of the real play scene as the window runs it (the director's logic, the traversal and the
// software renderer at 720 x 1280, the generated pictures and the system fonts) on a board at rest with its
// idle animations, against copying one frame of the same size measured in the same run.
#include "DrawnPlay.h"
#include "FrameCopy.h"
#include "engine/Logger.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;

void BM_RealPlayFrame(benchmark::State& state) {
    engine::Logger::setLevel(engine::LogLevel::Error);
    std::string dir = (std::filesystem::temp_directory_path() / "glimmerdeep-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        DrawnPlay play(dir, GLIMMERDEEP_RESOURCE_DIR);
        if (!play.session().start(static_cast<int>(state.range(0)), 5)) {
            state.SkipWithError("no game could be started");
        } else {
            play.drawEveryFrame(true);
            play.session().stepFrames(2);
            const double copy = frameCopySeconds();
            double spent = 0.0;
            for (auto _ : state) {
                const auto start = Clock::now();
                play.session().stepFrames(1);
                spent += std::chrono::duration<double>(Clock::now() - start).count();
            }
            state.counters["copy_ms"] = copy * 1e3;
            state.counters["x_copy"] = spent / static_cast<double>(state.iterations()) / copy;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

} // namespace

BENCHMARK(BM_RealPlayFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
