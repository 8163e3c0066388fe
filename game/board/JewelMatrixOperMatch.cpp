// Match detection, classification of the groups, and their clearing.
//
// A cell belongs to at most one waiting group: every line search drops a line that touches a claimed cell,
// so the scans run from the strongest shape (five) to the weakest (three) and each claims first.

#include "board/BoardHost.h"
#include "board/JewelFiles.h"
#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "board/LineTest.h"
#include "engine/Layout.hpp"
#include "persistence/CounterLimits.h"
#include "persistence/SoundManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

using CellList = std::vector<_jewel_sprite_info>;

// What every line search does once its two directions are walked: a lone neighbour is no line, and a line
// touching a claimed cell is dropped whole.
void finishLineSearch(JewelMatrixOper& board, CellList& list, int& count) {
    if (count == 2)
        list.pop_back();
    for (const _jewel_sprite_info& c : list) {
        if (board.checkTagInElimitMap(c.tag)) {
            count = 1;
            list.clear();
            return;
        }
    }
}

} // namespace

bool JewelMatrixOper::checkTagInElimitMap(int tag) {
    for (const auto& [group, kind] : m_elimitJewelsInfoMap) {
        for (const _jewel_sprite_info& c : group) {
            if (c.tag == tag)
                return true;
        }
    }
    return false;
}

void JewelMatrixOper::addElimitGroup(const std::vector<_jewel_sprite_info>& list, int elimitKind) {
    m_elimitJewelsInfoMap.emplace(list, elimitKind);
}

int JewelMatrixOper::countEqualNeighbours(int tag, int kind, bool across,
                                          std::vector<_jewel_sprite_info>* list) {
    int count = 0;
    auto take = [&](int t) {
        ++count;
        if (list != nullptr)
            list->push_back(cell(t));
    };
    if (across) {
        const int rowStart = tag - tag % m_col;
        for (int t = tag + 1; t < rowStart + m_col && cell(t).kind == kind; ++t)
            take(t);
        for (int t = tag - 1; t >= rowStart && cell(t).kind == kind; --t)
            take(t);
    } else {
        for (int t = tag - m_col; t >= 0 && cell(t).kind == kind; t -= m_col)
            take(t);
        for (int t = tag + m_col; isOnBoard(t) && cell(t).kind == kind; t += m_col)
            take(t);
    }
    return count;
}

void JewelMatrixOper::cmpHorizon(std::vector<_jewel_sprite_info>& list, int tag, int& count) {
    if (checkTagInElimitMap(tag))
        return;
    const int kind = cell(tag).kind;
    // Stones never line up, and an empty cell is no colour.
    if (kind == kCellStone || kind == kCellEmpty)
        return;
    count += countEqualNeighbours(tag, kind, true, &list);
    finishLineSearch(*this, list, count);
}

void JewelMatrixOper::cmpVertical(std::vector<_jewel_sprite_info>& list, int tag, int& count) {
    if (checkTagInElimitMap(tag))
        return;
    const int kind = cell(tag).kind;
    if (kind == kCellStone || kind == kCellEmpty)
        return;
    count += countEqualNeighbours(tag, kind, false, &list);
    finishLineSearch(*this, list, count);
}

bool JewelMatrixOper::formsLine(int tag) {
    return standsInLine(m_jewelMatrix.get(), m_col, m_row * m_col, tag, tag % m_col);
}

std::vector<_jewel_sprite_info> JewelMatrixOper::cmpJewel(int tag, int& hCount, int& vCount) {
    // Room for the whole row and column through the cell at once, rather than growth step by step.
    CellList list;
    list.reserve(static_cast<std::size_t>(m_row) + static_cast<std::size_t>(m_col));
    list.push_back(cell(tag));
    cmpHorizon(list, tag, hCount);
    cmpVertical(list, tag, vCount);
    return list;
}

int JewelMatrixOper::getEliminateType(int hCount, int vCount) {
    if (hCount > 4 || vCount > 4)
        return 9;
    if (hCount == 3)
        return (vCount == 3 || vCount == 4) ? 10 : 13;
    if (vCount == 3)
        return (hCount == 3 || hCount == 4) ? 10 : 13;
    if (hCount == 4 || vCount == 4)
        return m_layer->getHorizion() ? kElimitRow : kElimitColumn;
    return 0;
}

// ---- board-wide scans ------------------------------------------------------------------------------------
//
// Every group a scan can find starts from a cell that stands in a line of three or more across or down, as
// the board lies (claimed cells only ever shorten a line). Most cells of a board after a refill stand in
// none, so each scan first marks the cells that do, in one pass along the rows and one along the columns, and
// passes the others by instead of building and checking their lines.

JewelMatrixOper::LineShapes JewelMatrixOper::markLineCells() {
    const int cells = m_row * m_col;
    m_lineCells.assign(static_cast<std::size_t>(cells), 0);
    const _jewel_sprite_info* grid = m_jewelMatrix.get();
    unsigned char* marks = m_lineCells.data();
    LineShapes shapes;
    // Each row or column is walked once, cell by cell, counting the run of equal kinds it is in; a run of
    // three or more colour cells marks its cells when it ends. Most runs are short: what a cell costs is a
    // load and a comparison.
    const auto endRun = [&](int kind, int start, int length, int step, unsigned char bit) {
        if (length < 3 || kind == kCellStone || kind == kCellEmpty)
            return;
        shapes.any = true;
        shapes.five = shapes.five || length >= 5;
        shapes.four = shapes.four || length == 4;
        for (int i = 0, t = start; i < length; ++i, t += step) {
            marks[t] |= bit;
            shapes.crossing = shapes.crossing || marks[t] == 3;
        }
    };
    const auto markRuns = [&](int first, int count, int step, unsigned char bit) {
        int kind = grid[first].kind;
        int start = first;
        int length = 1;
        for (int i = 1, t = first + step; i < count; ++i, t += step) {
            const int next = grid[t].kind;
            if (next == kind) {
                ++length;
                continue;
            }
            endRun(kind, start, length, step, bit);
            kind = next;
            start = t;
            length = 1;
        }
        endRun(kind, start, length, step, bit);
    };
    for (int r = 0; r < m_row; ++r)
        markRuns(r * m_col, m_col, 1, 1);
    for (int c = 0; c < m_col; ++c)
        markRuns(c, m_row, m_col, 2);
    return shapes;
}

void JewelMatrixOper::scanAllElimit() {
    // Most boards after a refill stand in no line at all, and most lines are plain threes: a scan runs only
    // when the board holds the shape it claims (claimed cells only ever shorten a line, to nothing).
    const LineShapes shapes = markLineCells();
    if (shapes.five)
        claimFives();
    if (shapes.crossing)
        claimCrossings();
    if (shapes.four)
        claimFours();
    if (shapes.any)
        claimThrees();
}

void JewelMatrixOper::scanFiveElimit() {
    markLineCells();
    claimFives();
}

void JewelMatrixOper::claimFives() {
    CellList list = takeCellList();
    for (int tag = 0; tag < m_row * m_col; ++tag) {
        if (!m_lineCells[static_cast<std::size_t>(tag)])
            continue;
        list.assign(1, cell(tag));
        int count = 1;
        cmpHorizon(list, tag, count);
        if (count >= 5) {
            addElimitGroup(list, kElimitColour);
            continue;
        }
        list.assign(1, cell(tag));
        count = 1;
        cmpVertical(list, tag, count);
        if (count >= 5)
            addElimitGroup(list, kElimitColour);
    }
    m_cellList = std::move(list);
}

void JewelMatrixOper::scanThreeAndThreeElimit() {
    markLineCells();
    claimCrossings();
}

void JewelMatrixOper::claimCrossings() {
    CellList list = takeCellList();
    for (int tag = 0; tag < m_row * m_col; ++tag) {
        if (!m_lineCells[static_cast<std::size_t>(tag)])
            continue;
        list.assign(1, cell(tag));
        int count = 1;
        cmpHorizon(list, tag, count);
        bool inserted = false;
        if (count == 3 || count == 4) {
            // The list grows while it is walked: the crossing lines found join it.
            for (std::size_t i = 0; i < list.size(); ++i) {
                const int from = list[i].tag;
                int crossing = 1;
                cmpVertical(list, from, crossing);
                if (crossing == 3 || crossing == 4) {
                    addElimitGroup(list, kElimitArea);
                    inserted = true;
                }
            }
        }
        if (inserted)
            continue;
        list.assign(1, cell(tag));
        count = 1;
        cmpVertical(list, tag, count);
        if (count == 3 || count == 4) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                const int from = list[i].tag;
                int crossing = 1;
                cmpHorizon(list, from, crossing);
                if (crossing == 3 || crossing == 4)
                    addElimitGroup(list, kElimitArea);
            }
        }
    }
    m_cellList = std::move(list);
}

void JewelMatrixOper::scanFourElimit() {
    markLineCells();
    claimFours();
}

void JewelMatrixOper::claimFours() {
    CellList list = takeCellList();
    for (int tag = 0; tag < m_row * m_col; ++tag) {
        if (!m_lineCells[static_cast<std::size_t>(tag)])
            continue;
        list.assign(1, cell(tag));
        int count = 1;
        cmpHorizon(list, tag, count);
        if (count == 4) {
            addElimitGroup(list, getEliminateType(4, 1));
            continue;
        }
        list.assign(1, cell(tag));
        count = 1;
        cmpVertical(list, tag, count);
        if (count == 4)
            addElimitGroup(list, getEliminateType(1, 4));
    }
    m_cellList = std::move(list);
}

void JewelMatrixOper::scanThreeElimit() {
    markLineCells();
    claimThrees();
}

void JewelMatrixOper::claimThrees() {
    CellList list = takeCellList();
    for (int tag = 0; tag < m_row * m_col; ++tag) {
        if (!m_lineCells[static_cast<std::size_t>(tag)])
            continue;
        list.assign(1, cell(tag));
        int count = 1;
        cmpHorizon(list, tag, count);
        if (count == 3) {
            addElimitGroup(list, kElimitThree);
            continue;
        }
        list.assign(1, cell(tag));
        count = 1;
        cmpVertical(list, tag, count);
        if (count == 3)
            addElimitGroup(list, kElimitThree);
    }
    m_cellList = std::move(list);
}

// ---- clearing --------------------------------------------------------------------------------------------

int JewelMatrixOper::getMoveStatueInVector(const std::vector<_jewel_sprite_info>& list) {
    // The draw picks among the moving cells in list order; they are counted, then walked to the one drawn,
    // so that no list of them is built for every group.
    const auto moving =
        std::count_if(list.begin(), list.end(), [](const _jewel_sprite_info& c) { return c.moving; });
    if (moving == 0)
        return -1;
    long drawn = lrand48() % static_cast<long>(moving);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].moving && drawn-- == 0)
            return static_cast<int>(i);
    }
    return -1; // not reached: the draw is below the count
}

void JewelMatrixOper::deleteElimitJewelsInfoMap() {
    if (m_elimitJewelsInfoMap.empty())
        return;
    CellList list = takeCellList();
    while (!m_elimitJewelsInfoMap.empty()) {
        const auto first = m_elimitJewelsInfoMap.begin();
        // A copy: the group leaves the map only once it is cleared.
        list.assign(first->first.begin(), first->first.end());
        const int value = first->second;
        m_deleteCount = 0;
        int kind = 0;
        std::size_t kept = 0;
        if (list.size() == 1) {
            kind = list[0].kind;
            deleteSpriteInMatrix(list[0].tag);
        } else {
            // A group in which no cell moved (a line the reshuffle left) keeps its first cell: the cell its
            // search started from, without drawing a random number.
            const int chosen = getMoveStatueInVector(list);
            kept = chosen < 0 ? 0 : static_cast<std::size_t>(chosen);
            const engine::Point keptPos = piecePosition(list[kept].tag);
            for (std::size_t p = 0; p < list.size(); ++p) {
                if (p == kept)
                    continue;
                kind = list[p].kind;
                // The piece now in the cell: an earlier detonation of this clearing may have taken the one
                // the group recorded.
                if (JewelSprite* piece = cell(list[p].tag).sprite) {
                    if (piece->getElimitKind() < kElimitColour || piece->getElimitKind() > kElimitColumn)
                        piece->setComposeKind(value);
                    piece->setMovePos(keptPos);
                }
                deleteSpriteInMatrix(list[p].tag);
            }
        }
        const engine::Point pos = toPlayLayer(piecePosition(list[kept].tag));
        const int bonus = getNewTypeJewel(value, list[kept]);
        m_layer->setScore(m_groupElimit, m_deleteCount, bonus, kind, pos);
        // Saturating: a mode without time drops never resets the time counter.
        for (int* counter : {&m_lessTotalElimit, &m_moreTotalElimit, &m_propTotalElimit, &m_timeTotalElimit})
            *counter = addWithinLimit(*counter, m_deleteCount, kMaxElimitCount);
        m_elimitJewelsInfoMap.erase(list);
    }
    m_cellList = std::move(list);
    afterRemoveAllAndFallDown();
}

int JewelMatrixOper::getNewTypeJewel(int elimitKind, const _jewel_sprite_info& kept) {
    const char* image = nullptr;
    int newKind = kept.kind;
    int bonus = 50;
    switch (elimitKind) {
    case kElimitColour:
        image = kColourJewelFile;
        newKind = kCellColourPiece;
        bonus = 100;
        break;
    case kElimitArea:
        image = pieceFile(PieceFile::Area, kept.kind).c_str();
        break;
    case kElimitRow:
        image = pieceFile(PieceFile::Row, kept.kind).c_str();
        break;
    case kElimitColumn:
        image = pieceFile(PieceFile::Column, kept.kind).c_str();
        break;
    default:
        deleteSpriteInMatrix(kept.tag);
        return 0;
    }
    SoundManager::getInstance()->playEffect("sound/compose.wav");
    const engine::Point pos = piecePosition(kept.tag);
    if (JewelSprite* old = cell(kept.tag).sprite)
        old->setBombLight(false);
    deleteSpriteInMatrix(kept.tag);
    JewelSprite* piece = JewelSprite::createJewelSprite(image, this, newKind, elimitKind);
    if (piece == nullptr)
        return bonus;
    piece->setPosition(pos);
    piece->setScale(m_jewelScale);
    m_layer->getBkLayerout()->addChild(piece);
    setMatrixValue(kept.tag, newKind, piece);
    return bonus;
}
