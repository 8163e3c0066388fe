// Whole games played by a bot on a headless play scene: the board logic with every action run to its end
// in 1/60 s frames, no drawing. Each iteration is one game from the first fill to game over (or a cap of
// moves), the bot always playing the first legal swap it finds. "games" is games per second of CPU time
// (user and system) of the one thread that plays, that is per core. BM_BotGameFixed plays the same 25
// games every run (seeds 1 to 25), so that instruction counts under callgrind compare from one build to
// the next.
//
// A game ends with the player's files saved and synced (counters, play time, the game): three atomic
// writes of a few hundred bytes with six syncs. On a disk the kernel's share of those syncs is counted as
// the game's CPU time, a millisecond or more per game on a busy machine, so every case is run twice: with
// the player's folder in the system's temporary folder (in_memory:0) and in /dev/shm (in_memory:1), where
// a sync costs nothing and what remains is the game's own work.
//
// The player's database (best scores, gold and props) is not open in these, as a play scene started on
// its own has none. BM_BotGameWithDatabase opens it as the game does at its start, so that each game also
// reads its best, stores every gold and prop won and a new best (each with a sync), as on the phone; a
// new best found is not sent anywhere.
#include "SimSession.h"
#include "engine/Logger.hpp"
#include "persistence/FigureManager.h"
#include "persistence/Sqlite3DB.h"
#include "play/PlayUI.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kMoveCap = 200;

void playBotGames(benchmark::State& state, bool database) {
    engine::Logger::setLevel(engine::LogLevel::Error);
    const std::filesystem::path parent =
        state.range(1) != 0 ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string dir = (parent / "glimmerdeep-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("no folder for the player's files");
        return;
    }
    const int mode = static_cast<int>(state.range(0));
    long seed = 1;
    long moves = 0;
    {
        SimSession session(dir);
        // Nobody reads the runner's event lines here; written down they would be the harness's work, and
        // those of a long run would pile up in memory.
        session.events().setRecording(false);
        if (database) {
            FigureManager::getInstance()->setBestValueSender([](_best_value&) {});
            if (!Sqlite3DB::initDB("glomzerDB")) {
                state.SkipWithError("the player's database cannot be opened");
            }
        }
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
        if (database) {
            Sqlite3DB::closeDB();
            FigureManager::getInstance()->setBestValueSender({});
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

void BM_BotGame(benchmark::State& state) {
    playBotGames(state, false);
}

void BM_BotGameWithDatabase(benchmark::State& state) {
    playBotGames(state, true);
}

} // namespace

BENCHMARK(BM_BotGame)
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->ArgNames({"mode", "in_memory"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BotGame)
    ->Name("BM_BotGameFixed")
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->ArgNames({"mode", "in_memory"})
    ->Iterations(25)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BotGameWithDatabase)
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->ArgNames({"mode", "in_memory"})
    ->Unit(benchmark::kMillisecond);
