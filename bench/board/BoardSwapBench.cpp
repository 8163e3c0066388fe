// The board's logic alone: one legal swap on a full board, from the request to rest, with every action
// fast-forwarded by stepping 1/60 s frames on a headless director (no renderer, no window, no audio).

#include "SimSession.h"
#include "board/JewelMatrixOper.h"
#include "engine/Director.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace {

std::string benchDirectory() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "glimmerdeep-board-bench";
    std::filesystem::create_directories(dir);
    return dir.string();
}

void BM_OneSwapToRest(benchmark::State& state) {
    SimSession session(benchDirectory());
    const int mode = static_cast<int>(state.range(0));
    long seed = 1;
    long frames = 0;
    long swaps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int from = -1;
        int to = -1;
        // A fresh board whenever the current one has no legal swap left.
        while (!session.hasGame() || !session.findLegalSwap(from, to)) {
            if (!session.start(mode, seed++)) {
                state.SkipWithError("no game could be started");
                return;
            }
        }
        const long before = static_cast<long>(engine::Director::getInstance()->getFrameCount());
        state.ResumeTiming();
        session.swap(from, to);
        if (!session.runUntilStill()) {
            state.SkipWithError("the board did not come to rest");
            return;
        }
        frames += static_cast<long>(engine::Director::getInstance()->getFrameCount()) - before;
        ++swaps;
    }
    state.counters["frames_per_swap"] =
        benchmark::Counter(static_cast<double>(frames) / static_cast<double>(swaps));
    state.SetItemsProcessed(swaps);
}

} // namespace

BENCHMARK(BM_OneSwapToRest)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
