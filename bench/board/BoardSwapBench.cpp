// The board's logic alone: one legal swap on a full board, from the request to rest, with every action
// fast-forwarded by stepping 1/60 s frames on a headless director (no renderer, no window, no audio).
//
// A swap that ends the game also stores the end of the game, as the game-over dialog does: best score,
// counters and the saved game, each written and synced to disk. That happens once per game, not per swap,
// so the swap line leaves it out (and counts how many of its swaps ended a game), and the store has a line
// of its own.

#include "SimSession.h"
#include "board/JewelMatrixOper.h"
#include "engine/Director.hpp"
#include "play/PlayServices.h"
#include "play/PlayUI.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// Stands in for the dialogs while the swaps are timed: notes the end of a game and stores nothing.
class GameOverCounter : public PlayDialogs {
public:
    void openPauseDialog(PlayUI*, int, int) override {}
    void openGameOverDialog(PlayUI*, int, int, int) override { ++m_ended; }
    bool showReputationDialog(engine::Node*, int, int) override { return false; }
    long ended() const { return m_ended; }

private:
    long m_ended = 0;
};

// Puts `dialogs` in place of the session's own for the lifetime of this object.
class DialogsSwap {
public:
    explicit DialogsSwap(PlayDialogs* dialogs) : m_saved(playServices().dialogs) {
        playServices().dialogs = dialogs;
    }
    ~DialogsSwap() { playServices().dialogs = m_saved; }
    DialogsSwap(const DialogsSwap&) = delete;
    DialogsSwap& operator=(const DialogsSwap&) = delete;

private:
    PlayDialogs* m_saved;
};

// A running game with a legal swap in `from` and `to`: the current one, or a new game (seeds counting up
// from `seed`) once the current one has ended or has no move left.
bool readyGame(SimSession& session, int mode, long& seed, int& from, int& to) {
    while (!session.hasGame() || !session.layer()->isGameRunning() || !session.findLegalSwap(from, to)) {
        if (!session.start(mode, seed++))
            return false;
    }
    return true;
}

// The timed part, kept out of line so that a profiler can collect it alone
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*swapToRest*').
[[gnu::noinline]] bool swapToRest(SimSession& session, int from, int to) {
    session.swap(from, to);
    return session.runUntilStill();
}

void BM_OneSwapToRest(benchmark::State& state) {
    // Each run plays in a new empty folder, so that what earlier runs stored never changes what is measured.
    const srv::testing::TempDir folder;
    SimSession session(folder.path().string());
    GameOverCounter gameOvers;
    const DialogsSwap dialogs(&gameOvers);
    const int mode = static_cast<int>(state.range(0));
    long seed = 1;
    long frames = 0;
    long swaps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int from = -1;
        int to = -1;
        if (!readyGame(session, mode, seed, from, to)) {
            state.SkipWithError("no game could be started");
            return;
        }
        // The sounds and scores the last swap noted for the runner.
        session.events().take();
        const long before = static_cast<long>(engine::Director::getInstance()->getFrameCount());
        state.ResumeTiming();
        if (!swapToRest(session, from, to)) {
            state.SkipWithError("the board did not come to rest");
            return;
        }
        frames += static_cast<long>(engine::Director::getInstance()->getFrameCount()) - before;
        ++swaps;
    }
    state.counters["frames_per_swap"] =
        benchmark::Counter(static_cast<double>(frames) / static_cast<double>(swaps));
    state.counters["games_ended_per_swap"] =
        benchmark::Counter(static_cast<double>(gameOvers.ended()) / static_cast<double>(swaps));
    state.SetItemsProcessed(swaps);
}

// What the game-over dialog stores as it opens, for a game ended after a few swaps; the time is the wall's,
// as most of it is the wait for the disk.
void BM_GameOverStore(benchmark::State& state) {
    // Each run plays in a new empty folder, so that what earlier runs stored never changes what is measured.
    const srv::testing::TempDir folder;
    SimSession session(folder.path().string());
    const int mode = static_cast<int>(state.range(0));
    long seed = 1;
    if (!session.start(mode, seed)) {
        state.SkipWithError("no game could be started");
        return;
    }
    for (int move = 0; move < 3; ++move) {
        int from = -1;
        int to = -1;
        if (!readyGame(session, mode, seed, from, to) || (session.swap(from, to), !session.runUntilStill())) {
            state.SkipWithError("the game did not come to rest");
            return;
        }
    }
    // The game ends as the board or the clock ends it; the store is then what the dialog repeats.
    session.layer()->gameOver();
    for (auto _ : state)
        benchmark::DoNotOptimize(session.layer()->writeHighScoreAndSaveGameInfo());
}

} // namespace

BENCHMARK(BM_OneSwapToRest)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
// The same 1,000 swaps every run (the games of seeds 1 up), so that instruction counts under callgrind
// compare from one build to the next.
BENCHMARK(BM_OneSwapToRest)
    ->Name("BM_OneSwapToRestFixed")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameOverStore)->Arg(1)->Arg(2)->Arg(3)->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
