// Stones: the hit, the break animation and the weaker stone that takes the cell.

#include "board/StoneSprite.h"

#include "board/JewelFiles.h"
#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "engine/Actions.hpp"

namespace {

constexpr const char* kBreakFrames = "playui/jewel/stone/bomb/0%d.png";
constexpr float kBreakFrameSeconds = 1.f / 30.f;

// Frames first..last of the break, or null when none of their pictures loads. The board's own copy serves
// every stone on it.
engine::Animate* breakFrames(JewelMatrixOper* board, int first, int last) {
    engine::Animation* animation =
        board != nullptr
            ? board->sharedAnimation(kBreakFrames, first, last, kBreakFrameSeconds)
            : engine::Animation::createWithPattern(kBreakFrames, first, last, kBreakFrameSeconds);
    return animation != nullptr ? engine::Animate::create(animation) : nullptr;
}

} // namespace

StoneSprite* StoneSprite::createStoneSprite(const char* pattern, JewelMatrixOper* board, int blood) {
    auto* stone = new StoneSprite();
    if (!stone->initWithFile(jewelFile(pattern, blood))) {
        delete stone;
        return nullptr;
    }
    stone->setfileSrc(pattern);
    stone->myInit(blood, board);
    stone->autorelease();
    return stone;
}

void StoneSprite::myInit(int blood, JewelMatrixOper* board) {
    setJewelMatrixOper(board);
    setStoneBlood(blood);
    setVirticalTag(false);
    setElimitKind(kElimitStone);
}

void StoneSprite::deleteTheMatrixSprite(int& /*count*/, int tag) {
    const engine::RefPtr<StoneSprite> keepAlive(this);
    setDeleteTag(tag);
    switch (m_elimitKind) {
    case kElimitNormal:
    case kElimitStone:
        if (m_stoneBlood == 1)
            m_jewelMatrixOper->setMatrixEmptyByTag(tag);
        deleteStone();
        break;
    case kElimitBomb:
        deleteThreeRowAndCol();
        break;
    case kElimitCross:
        deleteCross();
        break;
    default:
        break;
    }
}

void StoneSprite::deleteStone() {
    --m_stoneBlood;
    runAction(engine::Sequence::create(
        {breakFrames(m_jewelMatrixOper, 1, 3), engine::CallFunc::create([this] { changeStone(); })}));
    if (m_stoneBlood <= 0 || getParent() == nullptr)
        return;
    StoneSprite* weaker = createStoneSprite(m_fileSrc.c_str(), m_jewelMatrixOper, m_stoneBlood);
    if (weaker == nullptr)
        return;
    setNewStone(weaker);
    weaker->setPosition(getPosition());
    getParent()->addChild(weaker);
    weaker->setVisible(false);
    // The cell keeps kind 8; the next hit in the same clearing lands on the weaker stone.
    m_jewelMatrixOper->getJewelMatrix()[m_deleteTag].sprite = weaker;
}

void StoneSprite::changeStone() {
    if (m_stoneBlood > 0 && m_newStone)
        m_newStone->setVisible(true);
    runAction(engine::Sequence::create(
        {breakFrames(m_jewelMatrixOper, 4, 9), engine::CallFunc::create([this] { changeTexture(); })}));
}

void StoneSprite::changeTexture() {
    static_cast<engine::Node*>(this)->removeFromParent();
}
