/*
 * Runs a board into which rows of stones keep rising from below. When the board comes to rest,
 * noJewelsElimit decides whether rows are due; if so, createNewStoneAccordingStepOrRow rewrites
 * the grid at once and starts one counted move per piece. Each move ends in moveDone, and the last
 * of them calls the base rest that the override had held back. Until then the cells already hold
 * the final layout while the sprites are still travelling.
 */
#include "modes/ExploreEarth.h"

#include "board/BoardHost.h"
#include "board/JewelFiles.h"
#include "board/JewelKinds.h"
#include "board/JewelSprite.h"
#include "board/StoneSprite.h"
#include "engine/Actions.hpp"
#include "engine/Layout.hpp"
#include "engine/Logger.hpp"

namespace {

constexpr int kStartStoneRows = 4;
constexpr float kPushSeconds = 0.5f;

} // namespace

ExploreEarth::ExploreEarth() {
    setRow(10);
    setCol(9);
    setJewels(6);
    setAppearStone(8);
    setMoreGoldElim(200);
    setLessGoldElim(90);
    setPropElim(350);
    setTimeElim(0);
    // The allocation takes no size, so the row and column counts have to be set before it.
    allocateJewelMatrix();
    setCaterogyID(2);
    setJewelSize(engine::Size(78.f, 84.f));
    setErrorPos(engine::Point(0.f, -5.f));
    setJewelScale(0.96f);
}

void ExploreEarth::initJewelMatrix(BoardHost* layer, bool visible) {
    setLayer(layer);
    for (int tag = 0; tag < m_row * m_col; ++tag) {
        // Integer division gives the row, counted from the bottom: with 9 columns, tags 0 to 35
        // fall in rows 0 to 3 and become stones, and tag 36 opens row 4.
        if (tag / m_col < kStartStoneRows)
            createStone(kExploreStonePattern, tag, 1);
        else
            initJewel(tag, visible);
    }
    setStaticMatrix(true);
}

// More than a test: for a stone it also fills the cell, while false means that nothing was created
// here.
bool ExploreEarth::isStoneSprite(int kind, int blood, int tag) {
    if (kind != kCellStone)
        return false;
    createStone(kExploreStonePattern, tag, blood);
    return true;
}

bool ExploreEarth::moveAndCheckEliminate(int from, int to) {
    return moveCountingSwaps(from, to);
}

void ExploreEarth::deleteArroundStone(bool horVerRow, int tag) {
    if (horVerRow)
        return;
    int right = 0;
    int left = 0;
    int above = 0;
    int below = 0;
    const bool onBoard[4] = {getHorizionTag(tag, right, 1), getHorizionTag(tag, left, -1),
                             getVerticalTag(tag, above, 1), getVerticalTag(tag, below, -1)};
    // The four lookups above fill these tags, so the array can only be built after them.
    const int neighbours[4] = {right, left, above, below};
    for (int i = 0; i < 4; ++i) {
        if (onBoard[i] && cell(neighbours[i]).kind == kCellStone)
            deleteSpriteInMatrix(neighbours[i]);
    }
}

void ExploreEarth::createJewel(const char* file, int kind, int tag, int elimitKind, bool visible) {
    JewelMatrixOper::createJewel(file, kind, tag, elimitKind, visible);
    if (JewelSprite* piece = cell(tag).sprite)
        m_layer->getBkLayerout()->reorderChild(piece, 0);
}

void ExploreEarth::noJewelsElimit() {
    if (m_propOperated) {
        // A prop's settle never brings the every-eighth-swap row.
        m_propOperated = false;
    } else if (m_step % m_appearStone == 0) {
        setStaticMatrix(false);
        // Raised before the push, because newStoneBlood has to count the incoming row already.
        m_pusherRow += 1;
        createNewStoneAccordingStepOrRow(1);
        // The base rest waits for moveDone, which calls the base version directly; coming back
        // through this override with the step still a multiple of eight would push again.
        return;
    }
    const int missing = getNewSupplyStoneRow();
    if (missing < 1) {
        JewelMatrixOper::noJewelsElimit();
        return;
    }
    setStaticMatrix(false);
    m_pusherRow += missing;
    // Keeps step mod appearStone as it was, so the supply rows do not move the next every-eighth row.
    m_step += missing * m_appearStone;
    createNewStoneAccordingStepOrRow(missing);
}

bool ExploreEarth::isGameOver() {
    return m_stoneGameOver || JewelMatrixOper::isGameOver();
}

int ExploreEarth::getNewSupplyStoneRow() {
    int withStone = 0;
    for (int r = 0; r < kStartStoneRows; ++r) {
        for (int c = 0; c < m_col; ++c) {
            if (cell(r * m_col + c).kind == kCellStone) {
                ++withStone;
                break;
            }
        }
    }
    // With stones left only in rows 0 and 2 this gives 4 - 2 = 2; the push adds both rows at the
    // bottom and does not fill the gaps.
    return kStartStoneRows - withStone;
}

// The count includes the rows of the current push, and all of them get the same value: a supply of
// 3 rows at 14 makes 17, so each new stone takes two hits.
int ExploreEarth::newStoneBlood() const {
    if (m_pusherRow < 16)
        return 1;
    return m_pusherRow < 32 ? 2 : 3;
}

void ExploreEarth::pushMove(JewelSprite* piece, const engine::Point& target) {
    ++m_pushMoveCount;
    piece->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kPushSeconds, target), engine::CallFunc::create([this] { moveDone(); })}));
}

void ExploreEarth::createNewStoneAccordingStepOrRow(int n) {
    // The new stones wait in the virtual rows -1 to -n below the board.
    const int blood = newStoneBlood();
    for (int r = -1; r >= -n; --r) {
        for (int c = 0; c < m_col; ++c) {
            StoneSprite* stone = StoneSprite::createStoneSprite(kExploreStonePattern, this, blood);
            if (stone == nullptr) {
                engine::logError("board: no stone picture from %s; the cell stays empty",
                                 kExploreStonePattern);
                // The empty entry keeps the list at n times m_col cells, so the placement below,
                // which goes by position, stays aligned.
                m_newStoneCells.push_back(_jewel_sprite_info{});
                continue;
            }
            stone->setPosition(getCellCentre(r * m_col + c));
            m_layer->getBkLayerout()->addChild(stone);
            m_newStoneCells.push_back({kCellStone, 0, false, stone});
        }
    }

    // Every row moves up n rows, the top row first; the top n rows leave the board.
    for (int i = m_row - 1; i >= n; --i) {
        for (int j = 0; j < m_col; ++j) {
            const int t = i * m_col + j;
            if (i >= m_row - n && cell(t).sprite != nullptr) {
                if (cell(t).kind == kCellStone)
                    m_stoneGameOver = true;
                JewelSprite* out = cell(t).sprite;
                m_pushedOutPieces.emplace_back(out);
                pushMove(out, getCellCentre((i + n) * m_col + j));
            }
            const engine::Point target = piecePosition(t);
            // Working downwards copies each row before it is overwritten itself: with n = 2, row 9
            // takes row 7 before row 7 takes row 5.
            cell(t) = cell(t - n * m_col);
            cell(t).tag = t;
            if (JewelSprite* lifted = cell(t).sprite)
                pushMove(lifted, target);
        }
    }

    // The new stones take the bottom n rows: those of row -1 go to row n - 1, and so on down.
    std::size_t next = 0;
    for (int r = n - 1; r >= 0; --r) {
        for (int c = 0; c < m_col; ++c) {
            const int t = r * m_col + c;
            cell(t) = m_newStoneCells[next++];
            cell(t).tag = t;
            if (JewelSprite* stone = cell(t).sprite)
                pushMove(stone, getCellCentre(t));
        }
    }
    m_newStoneCells.clear();
}

void ExploreEarth::moveDone() {
    ++m_pushMoveDoneCount;
    // Neither counter is reset between pushes; they are running totals that meet again once every
    // started move has ended.
    if (m_pushMoveDoneCount != m_pushMoveCount)
        return;
    // The pieces pushed off the top go with their drops, uncredited: the engine's own removal.
    for (const engine::RefPtr<JewelSprite>& out : m_pushedOutPieces)
        static_cast<engine::Node*>(out.get())->removeFromParent();
    m_pushedOutPieces.clear();
    JewelMatrixOper::noJewelsElimit();
}
