// The board at rest: the dead-board check, the first legal swap it finds, and the reshuffle.

#include "board/BoardHost.h"
#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "board/LineTest.h"
#include "engine/Actions.hpp"
#include "engine/Logger.hpp"

#include <cstdint>

namespace {

// A reshuffle draws again while no move exists. On a board where no drawing can give a move (one crowded
// with stones and special pieces) that would never end: after this many drawings the board gives up and the
// game ends as a dead board does. A hundred drawings of a whole board stay under one 60 Hz frame on a
// desktop, and a board on which only one drawing in twenty gives a move still finds one 99 times in 100.
constexpr int kMaxReshuffles = 100;

} // namespace

void JewelMatrixOper::noJewelsElimit() {
    setStaticMatrix(true);
    setMatrixMoveStatue(false);
    if (isGameOver())
        m_layer->gameOver();
}

bool JewelMatrixOper::isGameOver() {
    int from = -1;
    int to = -1;
    return !firstLegalSwap(from, to);
}

bool JewelMatrixOper::firstLegalSwap(int& from, int& to) {
    // The dead-board check at every rest and the bot right after it ask this of the same board. The answer
    // depends only on each cell's kind, on whether it holds a piece and of what elimination kind, and on
    // whether a group waits, so the last one is given again while all of those are as they were; the walk
    // that compares them also records them for the next time.
    const int cells = m_row * m_col;
    const _jewel_sprite_info* grid = m_jewelMatrix.get();
    SwapMemo& memo = m_swapMemo;
    bool same = memo.valid && memo.cells.size() == static_cast<std::size_t>(cells) &&
                memo.groupsWaiting == !m_elimitJewelsInfoMap.empty();
    memo.cells.resize(static_cast<std::size_t>(cells));
    std::uint64_t* kept = memo.cells.data();
    for (int t = 0; t < cells; ++t) {
        const int elimitKind = grid[t].sprite != nullptr ? grid[t].sprite->getElimitKind() : -1;
        const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(grid[t].kind)) << 32 |
                                  static_cast<std::uint32_t>(elimitKind);
        same &= kept[t] == key;
        kept[t] = key;
    }
    if (same) {
        if (memo.found) {
            m_elimitJewelsInfoMap.clear();
            from = memo.from;
            to = memo.to;
        }
        return memo.found;
    }
    memo.groupsWaiting = !m_elimitJewelsInfoMap.empty();
    memo.found = searchFirstLegalSwap(memo.from, memo.to);
    memo.valid = true;
    if (memo.found) {
        from = memo.from;
        to = memo.to;
    }
    return memo.found;
}

bool JewelMatrixOper::searchFirstLegalSwap(int& from, int& to) {
    const int cells = m_row * m_col;
    _jewel_sprite_info* grid = m_jewelMatrix.get();
    // What swapWouldMatch(a, b) answers, with the two plain pieces of nearly every pair tested here at once:
    // this runs for every pair of neighbours whenever the board comes to rest.
    const auto legal =
        [ this, grid, cells ](int a, int columnA, int b, int columnB) __attribute__((always_inline)) {
        if (grid[a].kind == kCellStone || grid[a].sprite == nullptr)
            return false;
        if (holdsSpecialPiece(grid[a]) || holdsSpecialPiece(grid[b]) || !m_elimitJewelsInfoMap.empty())
            return swapWouldMatch(a, b);
        return swapFormsLine(grid, m_col, cells, a, columnA, b, columnB);
    };
    for (int i = 0, column = 0; i < cells; ++i, column = column + 1 == m_col ? 0 : column + 1) {
        // A stone or an empty cell takes part in no swap.
        if (grid[i].kind == kCellStone || grid[i].sprite == nullptr)
            continue;
        int found = -1;
        if (column + 1 < m_col && legal(i + 1, column + 1, i, column))
            found = i + 1;
        else if (i + m_col < cells && legal(i + m_col, column, i, column))
            found = i + m_col;
        if (found >= 0) {
            m_elimitJewelsInfoMap.clear();
            from = i;
            to = found;
            return true;
        }
    }
    return false;
}

void JewelMatrixOper::propChangeAndRearrange_V2() {
    for (int drawing = 0; drawing < kMaxReshuffles; ++drawing) {
        for (int tag = 0; tag < m_row * m_col; ++tag) {
            JewelSprite* piece = cell(tag).sprite;
            if (piece == nullptr) {
                initJewel(tag, true);
                continue;
            }
            const int kind = piece->getElimitKind();
            if ((kind >= kElimitStone && kind <= kElimitColumn) || piece->getChildrenCount() > 0) {
                // A kept piece pops in once; drawing again around it changes nothing on screen.
                if (drawing == 0) {
                    piece->setScale(0.f);
                    piece->runAction(engine::ScaleTo::create(0.5f, m_jewelScale));
                }
                continue;
            }
            // The engine's own removal: no burst, no drop hand-over, nothing counted.
            static_cast<engine::Node*>(piece)->removeFromParent();
            setMatrixEmptyByTag(tag);
            initJewel(tag, true);
        }
        if (!isGameOver()) {
            setStaticMatrix(true);
            return;
        }
    }
    engine::logWarning("board: no move after %d reshuffles; the game ends", kMaxReshuffles);
    setStaticMatrix(true);
    m_layer->gameOver();
}
