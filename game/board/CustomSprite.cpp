/*
 * Finds the host a drop credits and sees that a flight is credited once. A drop on a piece reaches
 * the host through the piece's board, a flying one through its parent; the timed end and onExit()
 * both go through creditFlight().
 */
#include "board/CustomSprite.h"

#include "board/BoardHost.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "engine/Actions.hpp"

void CustomSprite::myInit(const char* file, int value, int type) {
    setValue(value);
    setFileSrc(file);
    setType(type);
}

void CustomSprite::flyOnTheCurve(engine::Layer* /*layer*/, const engine::Point& /*pos*/) {}

void CustomSprite::removeCarryingPiece() {
    if (engine::Node* piece = getParent())
        piece->removeFromParent();
}

BoardHost* CustomSprite::carryingPieceHost() {
    auto* piece = dynamic_cast<JewelSprite*>(getParent());
    JewelMatrixOper* board = piece != nullptr ? piece->getJewelMatrixOper() : nullptr;
    return board != nullptr ? board->getLayer() : nullptr;
}

BoardHost* CustomSprite::flightHost() {
    return dynamic_cast<BoardHost*>(getParent());
}

void CustomSprite::creditAfter(float seconds) {
    runAction(engine::Sequence::create({engine::DelayTime::create(seconds), engine::CallFunc::create([this] {
                                            // The credit comes before the removal, since
                                            // flightHost() needs the parent.
                                            creditFlight();
                                            removeFromParent();
                                        })}));
}

void CustomSprite::creditFlight() {
    if (!m_inFlight)
        return;
    // Cleared before the host is called, so leaving the stage during creditDrop() cannot credit
    // twice.
    m_inFlight = false;
    if (BoardHost* host = flightHost())
        host->creditDrop(getType(), getValue());
}

void CustomSprite::onExit() {
    creditFlight();
    engine::Sprite::onExit();
}
