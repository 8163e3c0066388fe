// Whole games played by a bot on a headless play scene: the board logic with every action run to its end
// in 1/60 s frames, no drawing. Each iteration is one game from the first fill to game over (or a cap of
// moves), the bot always playing the first legal swap it finds. "games" is games per second of CPU time,
// that is per core. BM_BotGameFixed plays the same 25 games every run (seeds 1 to 25), so that instruction
// counts under callgrind compare from one build to the next.
#include "SimSession.h"
#include "engine/Logger.hpp"
#include "play/PlayUI.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kMoveCap = 200;

void BM_BotGame(benchmark::State& state) {
    engine::Logger::setLevel(engine::LogLevel::Error);
    std::string dir = (std::filesystem::temp_directory_path() / "glimmerdeep-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const int mode = static_cast<int>(state.range(0));
    long seed = 1;
    long moves = 0;
    {
        SimSession session(dir);
        for (auto _ : state) {
            if (!session.start(mode, seed++)) {
                state.SkipWithError("the board did not come to rest");
                break;
            }
            for (int move = 0; move < kMoveCap && session.layer()->isGameRunning(); ++move) {
                int from = -1;
                int to = -1;
                if (!session.findLegalSwap(from, to)) {
                    break;
                }
                session.swap(from, to);
                if (!session.runUntilStill()) {
                    state.SkipWithError("the board did not come to rest");
                    break;
                }
                ++moves;
            }
        }
    }
    state.counters["games"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["moves_per_game"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
    state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

} // namespace

BENCHMARK(BM_BotGame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BotGame)
    ->Name("BM_BotGameFixed")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(25)
    ->Unit(benchmark::kMillisecond);
