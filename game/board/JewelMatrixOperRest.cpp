// The board at rest: the dead-board check and the reshuffle.

#include "board/BoardHost.h"
#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "engine/Actions.hpp"
#include "engine/Logger.hpp"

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
    const int cells = m_row * m_col;
    const _jewel_sprite_info* grid = m_jewelMatrix.get();
    for (int i = 0, column = 0; i < cells; ++i, column = column + 1 == m_col ? 0 : column + 1) {
        // A stone or an empty cell takes part in no swap.
        if (grid[i].kind == kCellStone || grid[i].sprite == nullptr)
            continue;
        const int neighbours[2] = {column + 1 < m_col ? i + 1 : cells, i + m_col};
        for (const int n : neighbours) {
            if (n >= cells || grid[n].kind == kCellStone || grid[n].sprite == nullptr)
                continue;
            if (swapWouldMatch(n, i)) {
                m_elimitJewelsInfoMap.clear();
                return false;
            }
        }
    }
    return true;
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
