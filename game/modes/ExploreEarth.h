#pragma once

#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "engine/RefPtr.hpp"

#include <vector>

/// The board of Explore Earth, mode 2: 10 rows by 9 columns, the bottom four rows stones at the start.
///
/// Whenever the board comes to rest it pushes rows of stones up from below: one row after every eighth
/// legal swap, and as many as are needed for each of the bottom four rows to hold a stone again. A push
/// lifts the whole board; the top rows leave it, and a stone among them ends the game. Pieces cleared by a
/// plain removal hit the stones next to them; stones pushed in later take more hits.
class ExploreEarth : public JewelMatrixOper {
public:
    ExploreEarth();

    /// Stones of one hit point in rows 0 to 3, pieces above them.
    void initJewelMatrix(BoardHost* layer, bool visible) override;
    /// Rebuilds a saved stone with this mode's stone pictures.
    bool isStoneSprite(int kind, int blood, int tag) override;
    /// Refuses a swap with a stone; counts legal swaps in `step`.
    bool moveAndCheckEliminate(int from, int to) override;
    /// Hits the stones right of, left of, above and below a cell whose piece left by a plain removal; a
    /// piece taken by a sweep (`horVerRow`) hits none.
    void deleteArroundStone(bool horVerRow, int tag) override;
    /// The base piece, left at the default z-order.
    void createJewel(const char* file, int kind, int tag, int elimitKind, bool visible) override;
    /// Rest: a push of stone rows when one is due, else the base rest with the dead-board check.
    void noJewelsElimit() override;
    /// True when a stone has been pushed off the top, or no legal swap is left.
    bool isGameOver() override;

    // ---- virtual operations of this mode, after the board's --------------------------------------------
    virtual int getPusherRow() { return m_pusherRow; }
    virtual void setPusherRow(int rows) { m_pusherRow = rows; }
    virtual bool getstoneGameOver() { return m_stoneGameOver; }
    virtual void setstoneGameOver(bool over) { m_stoneGameOver = over; }

    /// How many of the bottom four rows hold no stone (0 to 4).
    int getNewSupplyStoneRow();
    /// Pushes `n` new rows of stones in from below: the grid is final at once, the pieces take 0.5 s to get
    /// there, and the top `n` rows leave the board.
    void createNewStoneAccordingStepOrRow(int n);
    /// End of one move of a push; the last one removes the pushed-out pieces and lets the board rest.
    /// (Not the end of an illegal swap's slide, which the board handles itself.)
    void moveDone();

    int getPushMoveCount() const { return m_pushMoveCount; }
    int getPushMoveDoneCount() const { return m_pushMoveDoneCount; }

private:
    /// Hit points of the stones pushed in now: harder as more rows have come in.
    int newStoneBlood() const;
    /// Moves a piece of the push to `target` over 0.5 s, counting the move.
    void pushMove(JewelSprite* piece, const engine::Point& target);

    int m_pusherRow = 4;                             // rows of stones in so far, the first four included
    bool m_stoneGameOver = false;                    // a push has lifted a stone off the top: game over
    std::vector<_jewel_sprite_info> m_newStoneCells; // a push's new stones, row -1 first, until placed
    // Held until the push ends: they are removed then, drops and all.
    std::vector<engine::RefPtr<JewelSprite>> m_pushedOutPieces;
    int m_pushMoveCount = 0;     // moves the current push has started
    int m_pushMoveDoneCount = 0; // moves of the current push that have ended
};
