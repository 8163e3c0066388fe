// A piece: creation, idle animations, the removal dispatch, the plain removal and the drop hand-over.

#include "board/JewelSprite.h"

#include "board/BoardHost.h"
#include "board/CustomSprite.h"
#include "board/JewelFiles.h"
#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "engine/Actions.hpp"
#include "engine/Layout.hpp"
#include "engine/Texture.hpp"
#include "persistence/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Merged pieces fly to the new special piece at this speed (design units per second, along the longer axis).
constexpr float kComposeSpeed = 900.f;

// Made once: every plain removal plays it, and the sound takes its name as a string.
const std::string kBurstSound = "sound/elimiteordina.wav";

bool isComposeKind(int kind) {
    return kind >= kElimitColour && kind <= kElimitColumn;
}

// A pulse between two scales, one second each way, repeated forever.
engine::Action* breathe(float lowX, float lowY, float highX, float highY) {
    return engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(1.f, lowX, lowY), engine::ScaleTo::create(1.f, highX, highY)}));
}

} // namespace

JewelSprite* JewelSprite::createJewelSprite(const std::string& file, JewelMatrixOper* board, int kind,
                                            int elimitKind, engine::Texture* picture) {
    auto* piece = new JewelSprite();
    const bool made =
        picture != nullptr
            ? piece->initWithTexture(picture, engine::Rect(engine::Point::ZERO, picture->getContentSize()))
            : piece->initWithFile(file);
    if (!made) {
        delete piece;
        return nullptr;
    }
    piece->setJewelType(kind);
    piece->myInit(elimitKind, file, board);
    piece->autorelease();
    return piece;
}

void JewelSprite::myInit(int elimitKind, const std::string& file, JewelMatrixOper* board) {
    setHorVerRow(false);
    setElimitKind(elimitKind);
    setOverTime(0);
    setfileSrc(file);
    setJewelMatrixOper(board);
    setComposeKind(kElimitNormal);
    setBombLight(true);

    // Row and column pieces breathe along their own axis only; the other axis stays at the board's scale.
    const float scale = board != nullptr ? board->getJewelScale() : 1.f;
    switch (elimitKind) {
    case kElimitColour:
        if (engine::Animation* frames =
                board != nullptr ? board->sharedAnimation(kColourJewelFrames, 1, 6, 0.35f)
                                 : engine::Animation::createWithPattern(kColourJewelFrames, 1, 6, 0.35f)) {
            if (engine::Animate* animate = engine::Animate::create(frames))
                runAction(engine::RepeatForever::create(animate));
        }
        runAction(breathe(0.98f, 0.98f, 1.02f, 1.02f));
        break;
    case kElimitArea:
        runAction(breathe(0.95f, 0.95f, 1.05f, 1.05f));
        break;
    case kElimitRow:
        runAction(breathe(0.95f, scale, 1.05f, scale));
        break;
    case kElimitColumn:
        runAction(breathe(scale, 0.95f, scale, 1.05f));
        break;
    default:
        break;
    }
}

void JewelSprite::deleteTheMatrixSprite(int& count, int tag) {
    // A detonation sweeps the piece's own cell and may let the last reference to this piece go before
    // the sweep returns here.
    const engine::RefPtr<JewelSprite> keepAlive(this);
    setDeleteTag(tag);
    const int kind = m_elimitKind;
    if (kind != kElimitNormal && kind != kElimitStone && kind != kElimitThree)
        m_jewelMatrixOper->setPause(true);
    switch (kind) {
    case kElimitArea:
        SoundManager::getInstance()->playBombEffect("sound/horbomb.mp3");
        deleteThreeRowAndCol();
        break;
    case kElimitRow:
        deleteHorizon();
        break;
    case kElimitColumn:
        deleteVertical();
        break;
    case kElimitCross:
        deleteCross();
        break;
    case kElimitBomb:
        deleteThreeRowAndCol();
        break;
    case kElimitAreaAndArea:
        deleteRowCol_RowCol();
        break;
    case kElimitLineAndArea:
        deleteRowCol_HV();
        break;
    case kElimitBombOnRow:
    case kElimitBombOnColumn:
        deleteRowCol_HV_Prop();
        break;
    default:
        deleteSelf(count);
        break;
    }
}

void JewelSprite::deleteSelf(int& count) {
    const engine::RefPtr<JewelSprite> keepAlive(this);
    if (isComposeKind(m_composeKind)) {
        if (getParent() != nullptr)
            getParent()->reorderChild(this, 0);
        const engine::Point d = getPosition() - m_movePos;
        const float seconds = std::max(std::fabs(d.x), std::fabs(d.y)) / kComposeSpeed;
        runAction(engine::Sequence::create({engine::MoveTo::create(seconds, m_movePos),
                                            engine::CallFunc::create([this] { removeFromParent(); })}));
    }
    if (m_bombLight && !isComposeKind(m_composeKind)) {
        runAction(engine::Sequence::create({engine::ScaleTo::create(0.05f, 1.1f),
                                            engine::ScaleTo::create(0.05f, 1.f),
                                            engine::CallFunc::create([this] { starBomb(); })}));
    }
    ++count;
    m_jewelMatrixOper->setMatrixEmptyByTag(m_deleteTag);
    if (m_elimitKind == kElimitNormal || m_elimitKind <= m_jewelMatrixOper->getJewels())
        m_jewelMatrixOper->deleteArroundStone(m_horVerRow, m_deleteTag);
    if (!m_bombLight)
        removeFromParent();
}

void JewelSprite::starBomb() {
    // A colour beyond the board's own draws the last one's burst; a piece without a colour has none.
    const int colour = std::min(m_jewelType, m_jewelMatrixOper->getJewels());
    setVisible(false);
    engine::Sprite* star = nullptr;
    if (colour >= 1) {
        engine::Texture* picture = m_jewelMatrixOper->pieceTexture(PieceFile::Star, colour);
        star = picture != nullptr
                   ? engine::Sprite::createWithTexture(picture)
                   : engine::Sprite::create(m_jewelMatrixOper->pieceFile(PieceFile::Star, colour));
    }
    engine::Node* parent = getParent();
    if (star != nullptr && parent != nullptr) {
        star->setPosition(getPosition());
        parent->addChild(star);
        star->setScale(0.1f);
        setStarSprite(star);
    }
    SoundManager::getInstance()->playEffect(kBurstSound);
    if (star == nullptr || parent == nullptr) {
        removeFromParent();
        return;
    }
    const engine::RefPtr<JewelSprite> self(this);
    star->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.15f, 0.3f),
                                  engine::CallFunc::create([self, star] { self->removeSingleBomb(star); })}));
}

void JewelSprite::removeSingleBomb(engine::Node* star) {
    star->removeFromParent();
    removeFromParent();
}

void JewelSprite::removeEffect(engine::Node* node) {
    node->removeFromParent();
}

void JewelSprite::removeFromParent() {
    // Most pieces carry no drop and leave at once, without a copy of their children.
    const std::vector<engine::Node*>& current = getChildren();
    if (std::none_of(current.begin(), current.end(),
                     [](engine::Node* child) { return dynamic_cast<CustomSprite*>(child) != nullptr; })) {
        engine::Node::removeFromParent();
        return;
    }
    const std::vector<engine::RefPtr<engine::Node>> children = getChildrenSnapshot();
    // The drops take the piece away: the first one to leave removes it, the others find it gone.
    const engine::RefPtr<JewelSprite> keepAlive(this);
    std::vector<engine::Point> targets;
    getChildParentPos(targets, static_cast<int>(children.size()));
    BoardHost* host = m_jewelMatrixOper->getLayer();
    engine::Layer* layer = host != nullptr ? host->getHostLayer() : nullptr;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (auto* drop = dynamic_cast<CustomSprite*>(children[i].get()))
            drop->flyOnTheCurve(layer, targets[i]);
    }
}

engine::Point JewelSprite::getChildParentPos() {
    return m_jewelMatrixOper->toPlayLayer(getPosition());
}

void JewelSprite::getChildParentPos(std::vector<engine::Point>& out, int n) {
    const std::vector<engine::Node*>& children = getChildren();
    const std::size_t count = std::min(children.size(), static_cast<std::size_t>(std::max(n, 0)));
    for (std::size_t i = 0; i < count; ++i) {
        engine::Point target = getChildParentPos();
        auto* drop = dynamic_cast<CustomSprite*>(children[i]);
        if (drop != nullptr && drop->getTag() == kDropTagProp) {
            // A prop flies to the button of its kind on the prop bar (when the bar is there).
            engine::Node* bar = m_jewelMatrixOper->getLayer()->getLayoutProp();
            engine::Node* button = bar != nullptr ? bar->getChildByTag(drop->getValue()) : nullptr;
            if (button != nullptr)
                target = bar->getPosition() - bar->getContentSize().centre() + button->getPosition();
            drop->setParentPos(getPosition());
        }
        out.push_back(target);
    }
}

void JewelSprite::deleteFive_N_Effect(const engine::Point& pos) {
    m_jewelMatrixOper->getLayer()->drawLineEffects(pos);
}
