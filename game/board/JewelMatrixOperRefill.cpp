// Falling, refilling and the cascade loop.
//
// The whole refill is computed at once in the grid; only the sprites travel afterwards, as engine actions.
// The new pieces count themselves down in `fallDownTags` as they land, and the last landing starts the
// next scan, which either clears again (one cascade step deeper) or lets the board come to rest.

#include "board/BoardHost.h"
#include "board/JewelFiles.h"
#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "board/PieceDrops.h"
#include "engine/Actions.hpp"
#include "engine/Layer.hpp"
#include "engine/Layout.hpp"
#include "persistence/SoundManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The small dip and rebound of every piece at the end of its fall.
constexpr float kBounce = 4.5f;

// Made once: the last landing of every refill plays it, and the sound takes its name as a string.
const std::string kLandingSound = "sound/falldown.wav";

} // namespace

void JewelMatrixOper::afterRemoveAllAndFallDown() {
    if (!m_pause) {
        fallDownNewJewels();
        return;
    }
    // Let the detonations show before pieces fall into their cells.
    m_layer->getHostLayer()->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f), engine::CallFunc::create([this] { fallDownNewJewels(); })}));
    m_pause = false;
}

void JewelMatrixOper::fallDownNewJewels() {
    m_fallDownTags.clear();
    // One list for every column, its room kept from refill to refill. Taken out of the board while in
    // use, so that a refill started meanwhile would make its own rather than write into this one.
    std::vector<JewelSprite*> created = std::move(m_refillPieces);
    // Read straight along each column, as this runs for every cell of every refill.
    const _jewel_sprite_info* grid = m_jewelMatrix.get();
    const int cells = m_row * m_col;
    for (int c = 0; c < m_col; ++c) {
        int empty = 0;
        for (int t = c; t < cells; t += m_col) {
            if (grid[t].kind == kCellEmpty)
                ++empty;
        }
        if (empty == 0)
            continue; // nothing falls in a full column
        created.clear();
        for (int j = 0; j < empty; ++j)
            created.push_back(createNewJewels(c + m_col * (m_row + j)));

        bool anyFell = false;
        int below = 0;
        for (int t = c; t < cells; t += m_col) {
            if (grid[t].kind == kCellEmpty) {
                ++below;
            } else if (below > 0) {
                fallDownNewPosInMatrix(t, below, anyFell, nullptr);
                anyFell = true;
            }
        }
        for (int j = 0; j < empty; ++j) {
            const int virtualTag = c + m_col * (m_row + j);
            JewelSprite* piece = created[static_cast<std::size_t>(j)];
            if (piece == nullptr) {
                // No picture for the new piece: leave its cell empty rather than pointing at nothing.
                setMatrixEmptyByTag(virtualTag - empty * m_col);
                continue;
            }
            m_fallDownTags.push_back(virtualTag - empty * m_col);
            fallDownNewPosInMatrix(virtualTag, empty, anyFell, piece);
        }
    }
    created.clear();
    m_refillPieces = std::move(created);
    if (m_fallDownTags.size() == 1)
        SoundManager::getInstance()->setBombEffect(false);
}

void JewelMatrixOper::fallDownNewPosInMatrix(int from, int rows, bool late, JewelSprite* piece) {
    const float d = static_cast<float>(rows) * m_jewelSize.height;
    const float t = std::max(d / (130.f * static_cast<float>(rows) + 500.f), 0.2f);
    const float b = 0.005f * static_cast<float>(rows) + 0.074f;
    const int dest = from - rows * m_col;
    if (piece != nullptr) {
        piece->runAction(engine::Sequence::create({
            engine::DelayTime::create(late ? 2.f * t : t),
            engine::MoveBy::create(t, engine::Point(0.f, -d)),
            engine::CallFunc::create([this] { playFallDownSound(); }),
            engine::MoveBy::create(b, engine::Point(0.f, -kBounce)),
            engine::MoveBy::create(b, engine::Point(0.f, kBounce)),
            engine::CallFuncN::create([this](engine::Node* landed) { isLastFallDone(landed); }),
        }));
        _jewel_sprite_info& target = cell(dest);
        target.kind = piece->getTag();
        target.sprite = piece;
        target.tag = dest;
        piece->setTag(dest);
    } else {
        JewelSprite* falling = cell(from).sprite;
        falling->runAction(engine::Sequence::create({
            engine::DelayTime::create(t),
            engine::MoveBy::create(t, engine::Point(0.f, -d)),
            engine::MoveBy::create(b, engine::Point(0.f, -kBounce)),
            engine::MoveBy::create(b, engine::Point(0.f, kBounce)),
        }));
        // The cell left behind keeps its record until a piece from higher up or a new one overwrites it.
        cell(dest) = cell(from);
        cell(dest).tag = dest;
    }
    cell(dest).moving = true;
}

JewelSprite* JewelMatrixOper::createFallingPiece(int tag) {
    const int kind = static_cast<int>(lrand48() % m_jewels) + 1;
    JewelSprite* piece = JewelSprite::createJewelSprite(pieceFile(PieceFile::Normal, kind), this, kind, 0,
                                                        pieceTexture(PieceFile::Normal, kind));
    if (piece == nullptr)
        return nullptr;
    piece->setPosition(getCellCentre(tag));
    piece->setScale(m_jewelScale);
    m_layer->getBkLayerout()->addChild(piece);
    // The colour travels in the engine tag until the fall is set up.
    piece->setTag(kind);
    return piece;
}

JewelSprite* JewelMatrixOper::createNewJewels(int tag) {
    JewelSprite* piece = createFallingPiece(tag);
    if (piece == nullptr)
        return nullptr;
    if (m_lessTotalElimit >= m_lessGoldElim) {
        attachGoldDrop(piece, false);
        m_lessTotalElimit = 0;
    }
    if (m_moreTotalElimit >= m_moreGoldElim) {
        attachGoldDrop(piece, true);
        m_moreTotalElimit = 0;
    }
    if (m_propTotalElimit >= m_propElim) {
        attachPropDrop(piece, static_cast<int>(lrand48() % 4));
        m_propTotalElimit = 0;
    }
    return piece;
}

void JewelMatrixOper::isLastFallDone(engine::Node* /*piece*/) {
    if (m_fallDownTags.empty())
        return;
    m_fallDownTags.pop_back();
    if (m_fallDownTags.size() == 1)
        SoundManager::getInstance()->setBombEffect(false);
    if (m_fallDownTags.empty()) {
        SoundManager::getInstance()->playEffect(kLandingSound);
        scanJewelMatrix();
    }
}

void JewelMatrixOper::scanJewelMatrix() {
    // Lines of four found by a cascade are not the player's drag: they make column pieces.
    m_layer->setHorizion(false);
    scanAllElimit();
    if (!m_elimitJewelsInfoMap.empty()) {
        ++m_groupElimit;
        checkElimiteAndCreatNewJewel();
        return;
    }
    setGroupElimit(0);
    noJewelsElimit();
}
