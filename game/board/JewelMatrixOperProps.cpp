// Props on the board. The hammer, the bomb and the cross bomb turn into the clearing of a one-cell group
// whose piece has been given a detonating kind; the reshuffle draws the plain pieces again. Counting props
// down and giving them back belong to the play scene.

#include "board/BoardHost.h"
#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "board/MySprite.h"
#include "engine/Actions.hpp"
#include "engine/Layer.hpp"
#include "engine/Logger.hpp"
#include "persistence/PropKinds.h"
#include "persistence/SoundManager.h"

namespace {

constexpr const char* kPropSounds[kPropKindCount] = {"sound/hammer.wav", "sound/rowcolbom.mp3",
                                                     "sound/cross.wav", "sound/rearrange.mp3"};

// The animations play over the board, above the pieces and the prop bar.
constexpr int kAnimationZOrder = 4;

// What a bomb makes of the piece it lands on: a row or column piece sweeps its line before the block.
int bombKind(int elimitKind) {
    if (elimitKind == kElimitRow)
        return kElimitBombOnRow;
    if (elimitKind == kElimitColumn)
        return kElimitBombOnColumn;
    return kElimitBomb;
}

} // namespace

bool JewelMatrixOper::propChangeAndOperator(int tag, int kind) {
    const PropKindInfo* info = propKindInfo(kind);
    if (info == nullptr) {
        engine::logError("board: no prop of kind %d", kind);
        return false;
    }
    if (kind != kPropReshuffle && (!isOnBoard(tag) || cell(tag).sprite == nullptr)) {
        engine::logError("board: prop %d on cell %d, which holds no piece", kind, tag);
        return false;
    }
    m_propOperated = true;
    setStaticMatrix(false);
    SoundManager::getInstance()->playBombEffect(kPropSounds[kind]);

    if (kind == kPropReshuffle) {
        propChangeAndRearrange_V2();
    } else {
        JewelSprite* piece = cell(tag).sprite;
        addElimitGroup({cell(tag)}, kElimitNormal);
        setPause(true);
        const engine::Point at = toPlayLayer(piece->getPosition());
        if (kind == kPropHammer) {
            if (MySprite* hammer = MySprite::create("playui/propbtn/hammer/1.png")) {
                hammer->setPosition(at + engine::Point(45.f, 45.f));
                m_layer->getHostLayer()->addChild(hammer, kAnimationZOrder);
                hammer->setAnimate(3, 0.1f, "playui/propbtn/hammer/%d.png");
                hammer->runAction(engine::Sequence::create(
                    {hammer->getAnimate() != nullptr ? hammer->getAnimate()->clone() : nullptr,
                     engine::CallFuncN::create(
                         [this, tag](engine::Node* n) { propChangeAndElimitOne(n, tag); })}));
            }
        } else if (kind == kPropBomb) {
            piece->setElimitKind(bombKind(piece->getElimitKind()));
            if (MySprite* bomb = MySprite::create("playui/propbtn/bomb/1.png")) {
                bomb->setPosition(at + engine::Point(20.f, 0.f));
                m_layer->getHostLayer()->addChild(bomb, kAnimationZOrder);
                bomb->setAnimate(30, 0.016666668f, "playui/propbtn/bomb/%d.png");
                bomb->runAction(engine::Sequence::create(
                    {bomb->getAnimate() != nullptr ? bomb->getAnimate()->clone() : nullptr,
                     engine::CallFuncN::create(
                         [this, tag](engine::Node* n) { propChangeAndElimitRowCol(n, tag); })}));
            }
        } else if (kind == kPropCrossBomb) {
            piece->setElimitKind(kElimitCross);
        }

        // The clearing starts at once, while the animation plays.
        if (cell(tag).kind == kCellStone) {
            // A stone takes its hit (a bomb or cross bomb detonates around it); nothing is scored or counted.
            m_elimitJewelsInfoMap.clear();
            deleteSpriteInMatrix(tag);
            bool anyEmpty = false;
            for (int t = 0; t < m_row * m_col && !anyEmpty; ++t)
                anyEmpty = cell(t).kind == kCellEmpty;
            if (anyEmpty) {
                // Emptied cells let pieces fall: the board stays busy until the refill's scan ends it.
                afterRemoveAllAndFallDown();
            } else {
                // Every stone hit survived: nothing falls and no scan will end a refill, so the board is
                // still at once. No refill is started either: a late one would run into the next swap's
                // refill and forget the pieces that swap is waiting for.
                m_pause = false;
                setStaticMatrix(true);
            }
        } else {
            checkElimiteAndCreatNewJewel();
        }
    }

    m_layer->reportEvent("ItemUse", info->analyticsLabel);
    return true;
}

void JewelMatrixOper::propChangeAndElimitOne(engine::Node* sprite, int /*tag*/) {
    sprite->removeFromParent();
}

void JewelMatrixOper::propChangeAndElimitRowCol(engine::Node* sprite, int /*tag*/) {
    sprite->removeFromParent();
}
