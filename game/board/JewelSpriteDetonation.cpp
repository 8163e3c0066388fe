// The detonations of special and marked pieces, their beams, halves and stars, and the turning of a piece
// into a row or column piece.
//
// Effects are children of the piece's parent (the board layer) and remove themselves: they may outlive the
// piece, which leaves the board while its beams are still growing.

#include "board/JewelFiles.h"
#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "engine/Actions.hpp"
#include "persistence/SoundManager.h"

#include <cstdlib>

namespace {

// Beams and flying halves share this duration, so both parts of a line blast end together.
constexpr float kBeamSeconds = 0.3f;
constexpr float kStarSeconds = 0.4f;
constexpr const char* kLineBombSound = "sound/horbomb.mp3";

// Each call builds a fresh action for the end of one effect's sequence. The callback works on the
// node it is handed and captures no piece, so it does not depend on the piece still being there.
engine::FiniteTimeAction* removeWhenDone() {
    return engine::CallFuncN::create([](engine::Node* node) { JewelSprite::removeEffect(node); });
}

} // namespace

// Returns null without a parent as well as when the image fails, so a detached piece simply shows
// no effect. Callers test the result before running actions on it.
engine::Sprite* JewelSprite::addEffectSprite(const std::string& file, const engine::Point& anchor,
                                             float scale) {
    engine::Node* parent = getParent();
    engine::Sprite* effect = parent != nullptr ? engine::Sprite::create(file) : nullptr;
    if (effect == nullptr)
        return nullptr;
    // The anchor is the point that stays put while the sprite scales, so it decides which way a
    // beam grows out of the piece.
    effect->setAnchorPoint(anchor);
    effect->setPosition(getPosition());
    parent->addChild(effect);
    effect->setScale(scale);
    return effect;
}

// The half is cut from the texture the piece shows at this moment and starts at half size;
// `lineBomb` grows it to full size in flight. Null when the piece has no parent or no texture.
engine::Sprite* JewelSprite::addHalfSprite(const engine::Rect& rect, int zOrder) {
    engine::Node* parent = getParent();
    engine::Sprite* half = parent != nullptr && getTexture() != nullptr
                               ? engine::Sprite::createWithTexture(getTexture(), rect)
                               : nullptr;
    if (half == nullptr)
        return nullptr;
    half->setPosition(getPosition());
    parent->addChild(half, zOrder);
    half->setScale(0.5f);
    return half;
}

void JewelSprite::horizonBomb(const std::string& first, const std::string& second, float scale,
                              bool noSplit) {
    lineBomb(first, second, scale, noSplit, false);
}

void JewelSprite::verticalBomb(const std::string& first, const std::string& second, float scale,
                               bool noSplit) {
    lineBomb(first, second, scale, noSplit, true);
}

void JewelSprite::lineBomb(const std::string& first, const std::string& second, float scale, bool noSplit,
                           bool vertical) {
    // Each beam is anchored at its end nearest the piece. Along a row the first is held at its
    // left middle (0, 0.5) and stretches right, the second at its right middle (1, 0.5) and
    // stretches left.
    const std::pair<const std::string*, engine::Point> beams[2] = {
        {&first, vertical ? engine::Point(0.5f, 0.f) : engine::Point(0.f, 0.5f)},
        {&second, vertical ? engine::Point(0.5f, 1.f) : engine::Point(1.f, 0.5f)}};
    for (const auto& [file, anchor] : beams) {
        if (engine::Sprite* beam = addEffectSprite(*file, anchor, 0.1f))
            beam->runAction(
                engine::Sequence::create({engine::ScaleTo::create(kBeamSeconds, scale), removeWhenDone()}));
    }
    // The flight targets below come from the parent's size, so a piece without a parent must stop
    // here, as does a caller that wants beams alone.
    if (noSplit || getParent() == nullptr)
        return;
    const engine::Size size = getContentSize();
    const engine::Size board = getParent()->getContentSize();
    // `edges[i]` is the target of `halves[i]`, so both arrays must keep the same order. On a
    // parent 600 wide, the right half flies to x = 600 and the left one to x = 0, each keeping its
    // y.
    const float edges[2] = {vertical ? board.height : board.width, 0.f};
    // Along a row the right half flies right; along a column the upper half flies up (texture rectangles
    // count from the top of the picture) and passes in front of the pieces it crosses.
    const engine::Rect halves[2] = {
        vertical ? engine::Rect(0.f, 0.f, size.width, size.height / 2.f)
                 : engine::Rect(size.width / 2.f, 0.f, size.width / 2.f, size.height),
        vertical ? engine::Rect(0.f, size.height / 2.f, size.width, size.height / 2.f)
                 : engine::Rect(0.f, 0.f, size.width / 2.f, size.height)};
    for (int i = 0; i < 2; ++i) {
        if (engine::Sprite* half = addHalfSprite(halves[i], vertical ? 10 : 0)) {
            const engine::Point to = vertical ? engine::Point(half->getPositionX(), edges[i])
                                              : engine::Point(edges[i], half->getPositionY());
            half->runAction(
                engine::Sequence::create({engine::Spawn::create({engine::ScaleTo::create(kBeamSeconds, 1.f),
                                                                 engine::MoveTo::create(kBeamSeconds, to)}),
                                          removeWhenDone()}));
        }
    }
}

void JewelSprite::horAndVerBomb(float scale) {
    engine::Sprite* star = addEffectSprite("playui/img_star.png", {0.5f, 0.5f}, 0.1f);
    if (star == nullptr)
        return;
    setStarSprite(star);
    star->runAction(
        engine::Sequence::create({engine::ScaleTo::create(kStarSeconds, scale), removeWhenDone()}));
}

// The kind goes back to normal before the sweep, so a sweep that comes back to this piece removes
// it plainly instead of detonating it again. The beams come first because they need the piece's
// parent and position, and the sweep may take the piece off the board. `m_deleteTag` must already
// hold the piece's cell.
void JewelSprite::deleteHorizon() {
    SoundManager::getInstance()->playBombEffect(kLineBombSound);
    setElimitKind(kElimitNormal);
    horizonBomb(m_jewelMatrixOper->pieceFile(PieceFile::BeamRight, m_jewelType),
                m_jewelMatrixOper->pieceFile(PieceFile::BeamLeft, m_jewelType), 0.9f, false);
    m_jewelMatrixOper->deleteHorizon(m_deleteTag);
}

void JewelSprite::deleteVertical() {
    SoundManager::getInstance()->playBombEffect(kLineBombSound);
    setElimitKind(kElimitNormal);
    verticalBomb(m_jewelMatrixOper->pieceFile(PieceFile::BeamUp, m_jewelType),
                 m_jewelMatrixOper->pieceFile(PieceFile::BeamDown, m_jewelType), 0.9f, false);
    m_jewelMatrixOper->deleteVertical(m_deleteTag);
}

void JewelSprite::deleteCross() {
    setElimitKind(kElimitNormal);
    // `noSplit` is true for all four pairs, so the piece is not cut into flying halves.
    verticalBomb("playui/bomb/cross/up.png", "playui/bomb/cross/down.png", 1.f, true);
    horizonBomb("playui/bomb/cross/right.png", "playui/bomb/cross/left.png", 1.f, true);
    verticalBomb("playui/bomb/cross/up1.png", "playui/bomb/cross/down1.png", 1.f, true);
    horizonBomb("playui/bomb/cross/right1.png", "playui/bomb/cross/left1.png", 1.f, true);
    m_jewelMatrixOper->deleteCross(m_deleteTag);
}

void JewelSprite::deleteThreeRowAndCol() {
    setElimitKind(kElimitNormal);
    horAndVerBomb(1.f);
    m_jewelMatrixOper->deleteThreeRowAndCol(m_deleteTag);
}

// The star is added while the piece still has its parent. The kind must be normal before the board
// is asked to clear the cell, or the removal could set off another detonation.
void JewelSprite::deleteRowCol_RowCol() {
    horAndVerBomb(1.3f);
    setElimitKind(kElimitNormal);
    m_jewelMatrixOper->deleteSpriteInMatrix(m_deleteTag);
}

void JewelSprite::deleteRowCol_HV() {
    SoundManager::getInstance()->playBombEffect(kLineBombSound);
    JewelMatrixOper* board = m_jewelMatrixOper;
    const int col = board->getCol();
    // Cells are numbered row by row: with 7 columns, tag 17 is row 2, column 3. The beams then run
    // along rows 3, 2 and 1 and columns 2, 3 and 4.
    const int row = m_deleteTag / col;
    const int column = m_deleteTag % col;
    struct Beam {
        int row;
        int column;
        bool horizontal;
    };
    const Beam beams[6] = {{row + 1, column, true},  {row, column, true},  {row - 1, column, true},
                           {row, column - 1, false}, {row, column, false}, {row, column + 1, false}};
    for (const Beam& beam : beams) {
        // Lines off the board are skipped, so a corner piece gets four of the six. Without the
        // column test, column -1 would turn into the index of the last cell of the row before.
        if (beam.row < 0 || beam.row >= board->getRow() || beam.column < 0 || beam.column >= col ||
            getParent() == nullptr)
            continue;
        // A short-lived piece that lends its texture, position and parent to one line's effects.
        // It has to be placed and added to the parent before the blast, because the effects copy
        // its position and join its parent.
        JewelSprite* carrier = createJewelSprite(kGoldDropFile, board, m_jewelType,
                                                 beam.horizontal ? kElimitRow : kElimitColumn);
        if (carrier == nullptr)
            continue;
        carrier->setPosition(board->getCellCentre(beam.row * col + beam.column));
        getParent()->addChild(carrier);
        if (beam.horizontal) {
            carrier->horizonBomb(board->pieceFile(PieceFile::BeamRight, m_jewelType),
                                 board->pieceFile(PieceFile::BeamLeft, m_jewelType), 0.9f, false);
        } else {
            carrier->verticalBomb(board->pieceFile(PieceFile::BeamUp, m_jewelType),
                                  board->pieceFile(PieceFile::BeamDown, m_jewelType), 0.9f, false);
        }
        // Its beams and halves belong to the board layer and stay; the carrier itself goes at once.
        static_cast<engine::Node*>(carrier)->removeFromParent();
    }
    // No cell is cleared here; the normal kind makes the later removal of this piece a plain one.
    setElimitKind(kElimitNormal);
}

void JewelSprite::deleteRowCol_HV_Prop() {
    // The kind has to be read first, since either call resets it to normal. Whatever is not
    // `kElimitBombOnRow` takes the column.
    if (m_elimitKind == kElimitBombOnRow)
        deleteHorizon();
    else
        deleteVertical();
    horAndVerBomb(1.f);
    m_jewelMatrixOper->deleteThreeRowAndCol(m_deleteTag);
}

void JewelSprite::changeJewelType_HorVer(JewelMatrixOper* board, int tag) {
    if (m_elimitKind != kElimitRow && m_elimitKind != kElimitColumn)
        return;
    // The colour comes from the board's cell, not from the piece's own type, so `tag` must be a
    // valid cell index.
    const int colour = board->getJewelMatrix()[tag].kind;
    setTexture(board->pieceFile(m_elimitKind == kElimitRow ? PieceFile::Row : PieceFile::Column, colour));
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(0.2f, 0.9f), engine::ScaleTo::create(0.2f, 1.1f)})));
    // Started beside the pulse, not after it, because an endless action never finishes. The wait
    // lasts one and a half pulses of 0.4 s.
    runAction(engine::Sequence::create({engine::DelayTime::create(0.6f), engine::CallFunc::create([board] {
                                            board->deleteElimitJewelsInfoMap();
                                        })}));
}
