#include "board/SmallPropSprite.h"

#include "board/BoardHost.h"
#include "board/JewelKinds.h"
#include "engine/Actions.hpp"
#include "engine/Layout.hpp"
#include "persistence/PropKinds.h"

namespace {

constexpr float kFlightSeconds = 0.8f;
// The button bumps in two steps of 0.3 s; the prop is credited when the bump ends.
constexpr float kBumpSeconds = 0.3f;

} // namespace

SmallPropSprite* SmallPropSprite::createSprite(const char* file, int value) {
    return createDrop<SmallPropSprite>(file, value, kDropProp);
}

void SmallPropSprite::flyOnTheCurve(engine::Layer* layer, const engine::Point& pos) {
    setVisible(false);
    // The piece stood at parentPos on the board layer, which is anchored at its centre.
    engine::Node* piece = getParent();
    engine::Node* boardLayer = piece != nullptr ? piece->getParent() : nullptr;
    const engine::Point corner = boardLayer != nullptr
                                     ? boardLayer->getPosition() - boardLayer->getContentSize().centre()
                                     : engine::Point();
    SmallPropSprite* flying = layer != nullptr ? createSprite(getFileSrc().c_str(), getValue()) : nullptr;
    if (flying != nullptr) {
        flying->setPosition(corner + getParentPos());
        flying->m_inFlight = true;
        layer->addChild(flying, 100);
        flying->runAction(
            engine::Sequence::create({engine::MoveTo::create(kFlightSeconds, pos),
                                      engine::CallFunc::create([flying] { flying->moveToThePropBtn(); })}));
    } else if (BoardHost* host = carryingPieceHost()) {
        // Nothing to show in flight; the prop is the player's all the same.
        host->creditDrop(kDropProp, getValue());
    }
    removeCarryingPiece();
}

void SmallPropSprite::moveToThePropBtn() {
    setVisible(false);
    auto* host = flightHost();
    engine::Layout* bar = host != nullptr ? host->getLayoutProp() : nullptr;
    if (engine::Node* button = bar != nullptr ? bar->getChildByTag(getValue()) : nullptr) {
        const bool reshuffle = getValue() == kPropReshuffle;
        button->runAction(
            engine::Sequence::create({engine::ScaleTo::create(kBumpSeconds, reshuffle ? 1.1f : 1.0f),
                                      engine::ScaleTo::create(kBumpSeconds, reshuffle ? 1.0f : 0.9f)}));
    }
    creditAfter(2.f * kBumpSeconds);
}

void SmallPropSprite::setPosition(const engine::Point& position) {
    CustomSprite::setPosition(position);
    setScale(0.4f);
}
