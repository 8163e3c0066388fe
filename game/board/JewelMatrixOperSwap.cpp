// Swap resolution: the player's swap, its legality, the special combinations of two special pieces, and the
// line effects that delay a colour piece's clearing.
//
// Below, `a` is the cell the player moved onto (Q) and `b` the cell the drag began in (P); the pieces have
// already been exchanged, so `a` holds the moved piece.

#include "board/BoardHost.h"
#include "board/JewelFiles.h"
#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "board/LineTest.h"
#include "engine/Actions.hpp"
#include "engine/Layout.hpp"
#include "persistence/SoundManager.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr float kSlideSeconds = 0.25f;
constexpr const char* kFiveBombSound = "sound/fivebomb.mp3";

bool isLinePiece(int elimitKind) {
    return elimitKind == kElimitRow || elimitKind == kElimitColumn;
}

} // namespace

bool JewelMatrixOper::moveAndCheckEliminate(int from, int to) {
    if (m_moveDone > 0)
        return false;
    if (!isOnBoard(from) || !isOnBoard(to) || from == to)
        return false;
    JewelSprite* p = cell(from).sprite;
    JewelSprite* q = cell(to).sprite;
    if (p == nullptr || q == nullptr)
        return false;
    setGroupElimit(0);
    engine::Node* board = m_layer->getBkLayerout();
    board->reorderChild(p, 2);
    board->reorderChild(q, 1);
    const engine::Point posP = p->getPosition();
    const engine::Point posQ = q->getPosition();
    setMoveDone(0);
    setStaticMatrix(false);
    swapJewelPos(from, to);
    cell(from).moving = true;
    cell(to).moving = true;

    if (saveElimitTypeaAndSprite(to, from, false)) {
        auto arrived = [this, from, to] { moveDoneAndElimit(from, to); };
        p->runAction(engine::Sequence::create(
            {engine::MoveTo::create(kSlideSeconds, posQ), engine::CallFunc::create(arrived)}));
        // In a special combination only the moved piece travels: the other is consumed where it stands.
        if (!m_specialSwap) {
            q->runAction(engine::Sequence::create(
                {engine::MoveTo::create(kSlideSeconds, posP), engine::CallFunc::create(arrived)}));
        }
        return true;
    }

    swapJewelPos(from, to);
    auto back = [this] { moveDone(); };
    p->runAction(engine::Sequence::create({engine::MoveTo::create(kSlideSeconds, posQ),
                                           engine::MoveTo::create(kSlideSeconds, posP),
                                           engine::CallFunc::create(back)}));
    q->runAction(engine::Sequence::create({engine::MoveTo::create(kSlideSeconds, posP),
                                           engine::MoveTo::create(kSlideSeconds, posQ),
                                           engine::CallFunc::create(back)}));
    cell(from).moving = false;
    cell(to).moving = false;
    return false;
}

bool JewelMatrixOper::saveElimitTypeaAndSprite(int a, int b, bool test) {
    // Two pieces of which neither is special match none of the combinations; the board is mostly such.
    const bool special = isSpecialPiece(pieceKind(a)) || isSpecialPiece(pieceKind(b));
    if (special && (swapFiveElimitAndNormal(a, b, test) || swapHorizonAndVertical(a, b, test) ||
                    swapRowAndColOrRowAndCol(a, b, test) || swapHorVerAndThree(a, b, test) ||
                    swapFiveElimitAndHorVer(a, b, test) || swapFiveElimitAndThree(a, b, test) ||
                    swapFiveAndFiveElimit(a, b, test)))
        return true;
    if (!test)
        return swapNormalAndNormal(a, b);
    // A test asks only whether the plain match would find a group, which it does when a group already
    // waits or either piece now stands in a line; the groups are not built, so nothing waits after it.
    return !m_elimitJewelsInfoMap.empty() || formsLine(a) || formsLine(b);
}

bool JewelMatrixOper::swapWouldMatch(int a, int b) {
    if (holdsSpecialPiece(cell(a)) || holdsSpecialPiece(cell(b))) {
        swapJewelPos(a, b);
        const bool legal = saveElimitTypeaAndSprite(a, b, true);
        swapJewelPos(a, b);
        return legal;
    }
    if (!m_elimitJewelsInfoMap.empty())
        return true;
    // Two plain pieces: the test looks only at the kinds of the cells, so only the kinds are exchanged for
    // it (the dead-board check asks this of every pair of neighbours).
    return swapFormsLine(m_jewelMatrix.get(), m_col, m_row * m_col, a, a % m_col, b, b % m_col);
}

bool JewelMatrixOper::swapFiveElimitAndNormal(int a, int b, bool test) {
    const int ka = pieceKind(a);
    const int kb = pieceKind(b);
    int colourCell = -1;
    int normalCell = -1;
    if (ka == kElimitColour && kb >= kElimitNormal && kb <= kElimitLastNormal) {
        colourCell = a;
        normalCell = b;
    } else if (kb == kElimitColour && ka >= kElimitNormal && ka <= kElimitLastNormal) {
        colourCell = b;
        normalCell = a;
    } else {
        return false;
    }
    if (test)
        return true;
    m_specialSwap = true;
    collectColourTargets(cell(normalCell).kind);
    startColourLines(colourCell, normalCell, a);
    return true;
}

void JewelMatrixOper::sweepIntoGroup(std::vector<_jewel_sprite_info>& group, int fromRow, int toRow,
                                     int fromColumn, int toColumn) {
    for (int r = std::max(fromRow, 0); r <= std::min(toRow, m_row - 1); ++r) {
        for (int c = std::max(fromColumn, 0); c <= std::min(toColumn, m_col - 1); ++c) {
            markSwept(r * m_col + c);
            group.push_back(cell(r * m_col + c));
        }
    }
}

bool JewelMatrixOper::swapHorizonAndVertical(int a, int b, bool test) {
    if (!isLinePiece(pieceKind(a)) || !isLinePiece(pieceKind(b)))
        return false;
    if (test)
        return true;
    m_specialSwap = true;
    std::vector<_jewel_sprite_info> group;
    const int row = a / m_col;
    const int column = a % m_col;
    auto collect = [&](int t) {
        if (cell(t).kind == kCellStone)
            return;
        markSwept(t);
        group.push_back(cell(t));
    };
    for (int c = 0; c < m_col; ++c)
        collect(row * m_col + c);
    for (int r = 0; r < m_row; ++r)
        collect(r * m_col + column);
    // Along a row the piece left in the drag's first cell sweeps the row; along a column the piece
    // moved onto does.
    if (a / m_col == b / m_col) {
        cell(b).sprite->setElimitKind(kElimitRow);
        cell(a).sprite->setElimitKind(kElimitColumn);
    } else {
        cell(a).sprite->setElimitKind(kElimitRow);
        cell(b).sprite->setElimitKind(kElimitColumn);
    }
    addElimitGroup(group, kElimitNormal);
    return true;
}

bool JewelMatrixOper::swapRowAndColOrRowAndCol(int a, int b, bool test) {
    if (pieceKind(a) != kElimitArea || pieceKind(b) != kElimitArea)
        return false;
    if (test)
        return true;
    m_specialSwap = true;
    std::vector<_jewel_sprite_info> group;
    const int row = a / m_col;
    const int column = a % m_col;
    sweepIntoGroup(group, row - 2, row + 2, column - 2, column + 2);
    cell(b).sprite->setElimitKind(kElimitNormal);
    cell(a).sprite->setElimitKind(kElimitAreaAndArea);
    addElimitGroup(group, kElimitNormal);
    return true;
}

bool JewelMatrixOper::swapHorVerAndThree(int a, int b, bool test) {
    const int ka = pieceKind(a);
    const int kb = pieceKind(b);
    if (!((isLinePiece(ka) && kb == kElimitArea) || (ka == kElimitArea && isLinePiece(kb))))
        return false;
    if (test)
        return true;
    m_specialSwap = true;
    std::vector<_jewel_sprite_info> group;
    const int row = a / m_col;
    const int column = a % m_col;
    sweepIntoGroup(group, row - 1, row + 1, 0, m_col - 1);
    for (int c = column - 1; c <= column + 1; ++c)
        sweepIntoGroup(group, 0, m_row - 1, c, c);
    cell(b).sprite->setElimitKind(kElimitNormal);
    cell(a).sprite->setElimitKind(kElimitLineAndArea);
    addElimitGroup(group, kElimitNormal);
    return true;
}

bool JewelMatrixOper::swapFiveElimitAndHorVer(int a, int b, bool test) {
    const int ka = pieceKind(a);
    const int kb = pieceKind(b);
    if (!((ka == kElimitColour && isLinePiece(kb)) || (isLinePiece(ka) && kb == kElimitColour)))
        return false;
    if (test)
        return true;
    m_specialSwap = true;
    m_fiveHorVerSwap = true;
    SoundManager::getInstance()->playBombEffect(kFiveBombSound);
    return true;
}

bool JewelMatrixOper::swapFiveElimitAndThree(int a, int b, bool test) {
    const int ka = pieceKind(a);
    const int kb = pieceKind(b);
    int colourCell = -1;
    int areaCell = -1;
    if (ka == kElimitColour && kb == kElimitArea) {
        colourCell = a;
        areaCell = b;
    } else if (ka == kElimitArea && kb == kElimitColour) {
        colourCell = b;
        areaCell = a;
    } else {
        return false;
    }
    if (test)
        return true;
    m_specialSwap = true;
    const int first = cell(areaCell).kind;
    int second = first;
    while (second == first)
        second = static_cast<int>(lrand48() % m_jewels) + 1;
    collectColourTargets(first);
    collectColourTargets(second);
    startColourLines(colourCell, areaCell, a);
    return true;
}

void JewelMatrixOper::collectColourTargets(int colour) {
    for (int t = 0; t < m_row * m_col; ++t) {
        if (cell(t).kind == colour)
            m_endPosVec.push_back({piecePosition(t), cell(t)});
    }
}

void JewelMatrixOper::startColourLines(int colourCell, int partnerCell, int a) {
    m_endPosVec.push_back({piecePosition(colourCell), cell(colourCell)});
    cell(colourCell).sprite->setElimitKind(kElimitNormal);
    cell(partnerCell).sprite->setElimitKind(kElimitNormal);
    SoundManager::getInstance()->playBombEffect(kFiveBombSound);
    cell(partnerCell).sprite->deleteFive_N_Effect(getCellCentre(a));
}

bool JewelMatrixOper::swapFiveAndFiveElimit(int a, int b, bool test) {
    if (pieceKind(a) != kElimitColour || pieceKind(b) != kElimitColour)
        return false;
    if (test)
        return true;
    m_specialSwap = true;
    std::vector<_jewel_sprite_info> group;
    for (int t = 0; t < m_row * m_col; ++t)
        group.push_back(cell(t));
    cell(a).sprite->setElimitKind(kElimitNormal);
    cell(b).sprite->setElimitKind(kElimitNormal);
    addElimitGroup(group, kElimitNormal);
    SoundManager::getInstance()->playEffect(kFiveBombSound);
    return true;
}

bool JewelMatrixOper::swapNormalAndNormal(int a, int b) {
    for (const int t : {a, b}) {
        int h = 1;
        int v = 1;
        const std::vector<_jewel_sprite_info> list = cmpJewel(t, h, v);
        const int kind = getEliminateType(h, v);
        if (kind != kElimitNormal)
            addElimitGroup(list, kind);
    }
    return !m_elimitJewelsInfoMap.empty();
}

// ---- after the slide
// ---------------------------------------------------------------------------------------

void JewelMatrixOper::moveDoneAndElimit(int from, int to) {
    if (m_specialSwap) {
        if (m_fiveHorVerSwap) {
            deleteFive_HV_Effect(from, to);
            m_fiveHorVerSwap = false;
            m_specialSwap = false;
        } else {
            checkElimiteAndCreatNewJewel();
            m_specialSwap = false;
        }
        return;
    }
    ++m_moveDone;
    if (m_moveDone == 2) {
        setStaticMatrix(false);
        m_moveDone = 0;
        checkElimiteAndCreatNewJewel();
    }
}

void JewelMatrixOper::moveDone() {
    ++m_moveDone;
    if (m_moveDone == 2) {
        SoundManager::getInstance()->playEffect("sound/failmove.wav");
        setStaticMatrix(true);
        m_moveDone = 0;
    }
}

void JewelMatrixOper::deleteFive_HV_Effect(int a, int b) {
    const int colourCell = pieceKind(a) == kElimitColour ? a : b;
    const int lineCell = colourCell == a ? b : a;
    const int colour = cell(lineCell).kind;
    for (int t = 0; t < m_row * m_col; ++t) {
        if (t == lineCell || cell(t).kind != colour || cell(t).sprite == nullptr)
            continue;
        cell(t).sprite->setElimitKind(lrand48() % 2 == 1 ? kElimitRow : kElimitColumn);
        m_horVerJewels.push_back(cell(t));
    }
    m_horVerJewels.push_back(cell(lineCell));
    addElimitGroup({cell(colourCell)}, kElimitNormal);
    checkElimiteAndCreatNewJewel();
}

void JewelMatrixOper::checkElimiteAndCreatNewJewel() {
    if (m_horVerJewels.empty()) {
        deleteElimitJewelsInfoMap();
        return;
    }
    // Each piece shows its new kind and, 0.6 s later, asks for the clearing; the first request clears
    // every group and the later ones find nothing left.
    for (const _jewel_sprite_info& c : m_horVerJewels) {
        if (JewelSprite* piece = cell(c.tag).sprite)
            piece->changeJewelType_HorVer(this, c.tag);
        addElimitGroup({c}, kElimitNormal);
    }
    m_horVerJewels.clear();
}

void JewelMatrixOper::deleteNormls() {
    std::vector<_jewel_sprite_info> group;
    for (const Sprite_Pos& target : m_endPosVec)
        group.push_back(target.cell);
    if (!group.empty())
        addElimitGroup(group, kElimitNormal);
    checkElimiteAndCreatNewJewel();
    m_endPosVec.clear();
}

bool JewelMatrixOper::moveCountingSwaps(int from, int to) {
    if (!isOnBoard(from) || !isOnBoard(to) || cell(from).kind == kCellStone || cell(to).kind == kCellStone)
        return false;
    // An illegal or refused swap answers false, as the board's own swap does: reporting it as carried out
    // would tell a caller that looks at the answer the opposite of what happened.
    const bool legal = JewelMatrixOper::moveAndCheckEliminate(from, to);
    if (legal)
        ++m_step;
    return legal;
}
