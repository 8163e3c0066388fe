// The board at rest: the dead-board check over every neighbour pair, and the reshuffle up to its bound.

#include "BoardText.h"
#include "SimSession.h"
#include "board/JewelMatrixOper.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A full board of colours 1 to 4 that holds no line and allows no move, with the given cells put on it.
Rows background(int rows, int cols, const std::vector<std::pair<int, std::string>>& cells) {
    Rows grid(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            grid[static_cast<std::size_t>(r)].push_back(std::to_string((c + 2 * r) % 4 + 1));
    }
    for (const auto& [tag, token] : cells)
        grid[static_cast<std::size_t>(tag / cols)][static_cast<std::size_t>(tag % cols)] = token;
    return Rows(grid.rbegin(), grid.rend());
}

bool startWithBoard(benchmark::State& state, SimSession& session, int mode, const Rows& rows) {
    if (!session.start(mode, 1)) {
        state.SkipWithError("no game could be started");
        return false;
    }
    const std::string error = replaceBoard(*session.board(), rows);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

// The 10 by 9 board of Explore Earth, full of pieces. Arg 0: no move at all, every pair is tried.
// Arg 1: the only move swaps the last two cells (86, 87 and 89 are the same colour), the last pair tried.
// Arg 2: a new game's board, where a move is usually found among the first pairs.
void BM_IsGameOverFullBoard(benchmark::State& state) {
    // Each run plays in a new empty folder, so that what earlier runs stored never changes what is measured.
    const srv::testing::TempDir folder;
    SimSession session(folder.path().string());
    const int variant = static_cast<int>(state.range(0));
    if (variant < 2) {
        const std::vector<std::pair<int, std::string>> cells =
            variant == 0 ? std::vector<std::pair<int, std::string>>{}
                         : std::vector<std::pair<int, std::string>>{{86, "5"}, {87, "5"}, {89, "5"}};
        if (!startWithBoard(state, session, 2, background(10, 9, cells)))
            return;
    } else if (!session.start(2, 1)) {
        state.SkipWithError("no game could be started");
        return;
    }
    JewelMatrixOper& board = *session.board();
    const bool expected = variant == 0;
    for (auto _ : state) {
        const bool over = board.isGameOver();
        if (over != expected) {
            state.SkipWithError("the board does not hold the move it was built with");
            return;
        }
        benchmark::DoNotOptimize(over);
    }
}

// The reshuffle of an 8 by 8 board. Arg 0: a new game's board (a drawing with a move is found at once).
// Arg 1: stones everywhere but on nine cells too far apart for any line, so every drawing up to the bound
// is made and checked before the game ends.
void BM_Reshuffle(benchmark::State& state) {
    // Each run plays in a new empty folder, so that what earlier runs stored never changes what is measured.
    const srv::testing::TempDir folder;
    SimSession session(folder.path().string());
    const bool hopeless = state.range(0) == 1;
    std::vector<std::pair<int, std::string>> stones;
    for (int tag = 0; tag < 64; ++tag) {
        if (tag / 8 % 3 != 0 || tag % 8 % 3 != 0)
            stones.push_back({tag, "S3"});
    }
    if (hopeless) {
        if (!startWithBoard(state, session, 1, background(8, 8, stones)))
            return;
    } else if (!session.start(1, 1)) {
        state.SkipWithError("no game could be started");
        return;
    }
    JewelMatrixOper& board = *session.board();
    for (auto _ : state) {
        board.propChangeAndRearrange_V2();
        state.PauseTiming();
        // Lets the engine release the pieces the drawings replaced.
        session.stepFrames(1);
        session.events().take();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_IsGameOverFullBoard)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reshuffle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
