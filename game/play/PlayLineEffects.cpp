// The colour piece's fan of lines, drawn by the play layer over the board.
#include "board/JewelMatrixOper.h"
#include "engine/Actions.hpp"
#include "engine/Layout.hpp"
#include "play/DrawLineLayer.h"
#include "play/LineEffectGeometry.h"
#include "play/PlayUI.h"

void PlayUI::drawLineEffects(const engine::Point& pos) {
    if (jewelMatrixOper == nullptr || bkLayerout == nullptr) {
        return;
    }
    const std::vector<Sprite_Pos> targets = jewelMatrixOper->getEndPosVec();
    lineNodeCount = static_cast<int>(targets.size());
    // The last entry is the colour piece itself: it gets no line. With nothing else listed no line would
    // ever end, so the targets are cleared at once instead of leaving the board waiting.
    if (targets.size() < 2) {
        jewelMatrixOper->deleteNormls();
        return;
    }
    const engine::Point origin = pos + engine::Point(10.f, -10.f);
    for (std::size_t i = 0; i + 1 < targets.size(); ++i) {
        const LineEffectGeometry g = lineEffectGeometry(targets[i].pos - origin);
        DrawLineLayer* line =
            DrawLineLayer::createDrawLineLayer(g.start, g.end, lineEffectColour(targets[i].cell.kind));
        if (line == nullptr) {
            --lineNodeCount;
            continue;
        }
        line->setContentSize(g.size);
        line->setIgnoreAnchorPointForPosition(false);
        line->setAnchorPoint(g.anchor);
        line->setPosition(origin);
        bkLayerout->addChild(line, 100);
        line->setScale(0.f);
        line->runAction(
            engine::Sequence::create({engine::DelayTime::create(0.4f), engine::ScaleTo::create(0.1f, 1.f),
                                      engine::DelayTime::create(0.1f),
                                      engine::CallFunc::create([this, line] { removeLineNode(line); })}));
    }
}

void PlayUI::removeLineNode(engine::Node* line) {
    line->removeFromParent();
    --lineNodeCount;
    if (lineNodeCount == 1 && jewelMatrixOper != nullptr) {
        jewelMatrixOper->deleteNormls();
    }
}
