#pragma once

#include "board/JewelSprite.h"
#include "engine/Action.hpp"
#include "engine/RefPtr.hpp"

/// A stone: an obstacle in a cell (cell kind 8, elimination kind 8). It never matches and cannot be
/// swapped; every removal that reaches its cell is one hit, and it breaks when its hit points run out.
/// Hits never count for the score or the drop counters.
class StoneSprite : public JewelSprite {
public:
    /// A stone from `pattern` filled with `blood` (its hit points); null when the image cannot be loaded.
    static StoneSprite* createStoneSprite(const char* pattern, JewelMatrixOper* board, int blood);

    /// One hit (or the bomb props' detonation around it); `count` is never changed.
    void deleteTheMatrixSprite(int& count, int tag) override;

    // ---- virtual operations, after those of the piece -----------------------------------------------
    using JewelSprite::myInit;
    virtual void myInit(int blood, JewelMatrixOper* board);
    virtual int getStoneBlood() { return m_stoneBlood; }
    virtual void setStoneBlood(int blood) { m_stoneBlood = blood; }
    virtual engine::Action* getBombAminate() { return m_bombAminate.get(); }
    virtual void setBombAminate(engine::Action* action) { m_bombAminate.reset(action); }
    virtual bool getVirticalTag() { return m_virticalTag; }
    virtual void setVirticalTag(bool hit) { m_virticalTag = hit; }
    virtual engine::Sprite* getNewStone() { return m_newStone.get(); }
    virtual void setNewStone(engine::Sprite* stone) { m_newStone.reset(stone); }

    /// Takes the hit: the first break frames, and a hidden weaker stone in the cell when hit points remain.
    void deleteStone();
    /// The last break frames; shows the weaker stone.
    void changeStone();
    /// End of the break: the stone leaves its parent.
    void changeTexture();

private:
    StoneSprite() = default;

    int m_stoneBlood = 0;
    engine::RefPtr<engine::Action> m_bombAminate;
    bool m_virticalTag = false;
    // Kept alive until it is shown, even if the board lets go of it meanwhile.
    engine::RefPtr<engine::Sprite> m_newStone;
};
