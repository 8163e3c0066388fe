#pragma once

#include "board/JewelFiles.h"
#include "board/JewelSpriteInfo.h"
#include "engine/Animation.hpp"
#include "engine/Geometry.hpp"
#include "engine/RefPtr.hpp"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The design's own words, kept in the names here and in the modes:
//   jewel      a piece on the board (`JewelSprite`); the matrix is the grid of cells
//   elimit     clear: remove a matched group (`ElimitKind`, JewelKinds.h, says what a group makes)
//   tag        a cell's index, row × col + column, row 0 at the bottom; also the engine's node tag
//   caterogy   the mode (`caterogyID`: 1 Dead Rock, 2 Explore Earth, 3 Against Time)
//   hurdle     the stage (`hurdleID`, always 1)
//   glod       gold (`SmallGlodSprite`, the play layer's `glodLabel`)
//   blood      a stone's hit points (`StoneSprite::getStoneBlood`)
//   stone      an obstacle in a cell: never matches, cannot be swapped, breaks after its hits
//   hor / ver  horizontal and vertical: row and column pieces, and the sweeps of a row or a column
//   five       a colour piece, made by a line of five; three (with "3c3"), an area piece
//   layer      the play layer, the board's `BoardHost`; the board layer (`getBkLayerout`) holds the pieces

namespace engine {
class Node;
}
class BoardHost;
class JewelSprite;

/// Orders the groups waiting to be cleared: by the tags of their cells, one by one from the first; at the
/// first difference the smaller tag first, and a list that is a prefix of another comes first.
struct ElimitGroupLess {
    bool operator()(const std::vector<_jewel_sprite_info>& a, const std::vector<_jewel_sprite_info>& b) const;
};

/// The groups waiting to be cleared, each with the elimination kind of what it makes.
using ElimitJewelsInfoMap = std::map<std::vector<_jewel_sprite_info>, int, ElimitGroupLess>;

/// The board: the grid of cells and the whole match-three cycle on it (swap, match, clear, fall, refill,
/// cascade) until it is still again.
///
/// A plain object owned by its play layer, which it reaches only through `BoardHost` (set by the fill or
/// the restore). It has no per-frame logic: every step after the first runs in the end call-back of a
/// timed action on a piece or on the play layer. The pieces are children of the play layer's board layer; the
/// board only points at them and removes them by asking them
/// (`JewelSprite::deleteTheMatrixSprite`). Random numbers come from lrand48.
///
/// The virtual operations are declared in the order the modes rely on; internal steps call each other
/// through them so that a mode's override takes effect everywhere.
class JewelMatrixOper {
public:
    JewelMatrixOper();
    JewelMatrixOper(const JewelMatrixOper&) = delete;
    JewelMatrixOper& operator=(const JewelMatrixOper&) = delete;

    // ---- virtual operations, in slot order ----------------------------------------------------------
    /// Fills a new board: a piece in every cell, none completing a line with the cells before it.
    virtual void initJewelMatrix(BoardHost* layer, bool visible);
    /// Rebuilds a saved stone: when `kind` is `kCellStone` (8), creates a stone with `blood` hit points in
    /// `tag` and returns true; otherwise returns false.
    virtual bool isStoneSprite(int kind, int blood, int tag);
    /// The player's swap of cell `from` with cell `to`. True when the swap is legal and being carried out;
    /// false when refused (an earlier swap still sliding) or illegal (the pieces slide there and back).
    virtual bool moveAndCheckEliminate(int from, int to);
    /// Hits the stones next to a cell whose piece left by a plain removal; the base board has no such hits.
    virtual void deleteArroundStone(bool horVerRow, int tag);
    /// Creates a piece from `file` in cell `tag`, popping in over 0.5 s, and stores it with `kind`.
    virtual void createJewel(const char* file, int kind, int tag, int elimitKind, bool visible);
    /// Creates a stone from `pattern` ("%d" is its hit points) in cell `tag` and stores it with kind 8.
    virtual void createStone(const char* pattern, int tag, int blood);
    /// A new piece above the board at virtual cell `tag` (a row at or above `row`), with any drops due.
    virtual JewelSprite* createNewJewels(int tag);
    /// The refill: every column falls into its empty cells and new pieces drop in from above.
    virtual void fallDownNewJewels();
    /// The board has come to rest: still again, moving flags cleared, game over when no move is left.
    virtual void noJewelsElimit();
    /// True when no legal swap is left.
    virtual bool isGameOver();

    virtual int getRow() { return m_row; }
    virtual void setRow(int row) { m_row = row; }
    virtual int getCol() { return m_col; }
    virtual void setCol(int col) { m_col = col; }
    virtual int getJewels() { return m_jewels; }
    virtual void setJewels(int jewels) { m_jewels = jewels; }
    /// The play layer that owns the board, as the board sees it.
    virtual BoardHost* getLayer() { return m_layer; }
    virtual void setLayer(BoardHost* layer) { m_layer = layer; }
    virtual int getMoveDone() { return m_moveDone; }
    virtual void setMoveDone(int moveDone) { m_moveDone = moveDone; }

    virtual engine::Size getJewelSize() { return m_jewelSize; }
    virtual void setJewelSize(engine::Size size) { m_jewelSize = size; }
    virtual bool getStaticMatrix() { return m_staticMatrix; }
    virtual void setStaticMatrix(bool still) { m_staticMatrix = still; }
    virtual engine::Point getErrorPos() { return m_errorPos; }
    virtual void setErrorPos(engine::Point pos) { m_errorPos = pos; }

    /// The reshuffle prop: every plain piece without drops is drawn again until a move exists.
    virtual void propChangeAndRearrange_V2();

    /// The grid itself, indexed by tag; callers read and write cells through it.
    virtual _jewel_sprite_info* getJewelMatrix() { return m_jewelMatrix.get(); }
    /// Replaces the grid; takes ownership of an array of `row` × `col` records allocated with new[].
    virtual void setJewelMatrix(_jewel_sprite_info* matrix) { m_jewelMatrix.reset(matrix); }
    virtual std::vector<int> getListReposTag() { return m_listReposTag; }
    virtual void setListReposTag(std::vector<int> tags) { m_listReposTag = std::move(tags); }
    virtual std::vector<int> getListReposTag_2() { return m_listReposTag_2; }
    virtual void setListReposTag_2(std::vector<int> tags) { m_listReposTag_2 = std::move(tags); }

    virtual int getLessTotalElimit() { return m_lessTotalElimit; }
    virtual void setLessTotalElimit(int n) { m_lessTotalElimit = n; }
    virtual int getMoreTotalElimit() { return m_moreTotalElimit; }
    virtual void setMoreTotalElimit(int n) { m_moreTotalElimit = n; }
    virtual int getPropTotalElimit() { return m_propTotalElimit; }
    virtual void setPropTotalElimit(int n) { m_propTotalElimit = n; }
    virtual int getTimeTotalElimit() { return m_timeTotalElimit; }
    virtual void setTimeTotalElimit(int n) { m_timeTotalElimit = n; }
    virtual int getGroupElimit() { return m_groupElimit; }
    virtual void setGroupElimit(int depth) { m_groupElimit = depth; }

    virtual int getStep() { return m_step; }
    virtual void setStep(int step) { m_step = step; }
    virtual int getAppearStone() { return m_appearStone; }
    virtual void setAppearStone(int n) { m_appearStone = n; }
    virtual int getMoreGoldElim() { return m_moreGoldElim; }
    virtual void setMoreGoldElim(int n) { m_moreGoldElim = n; }
    virtual int getLessGoldElim() { return m_lessGoldElim; }
    virtual void setLessGoldElim(int n) { m_lessGoldElim = n; }
    virtual int getPropElim() { return m_propElim; }
    virtual void setPropElim(int n) { m_propElim = n; }
    virtual int getTimeElim() { return m_timeElim; }
    virtual void setTimeElim(int n) { m_timeElim = n; }
    virtual bool getPause() { return m_pause; }
    virtual void setPause(bool pause) { m_pause = pause; }

    virtual int getCaterogyID() { return m_caterogyID; }
    virtual void setCaterogyID(int id) { m_caterogyID = id; }
    virtual int getHurdleID() { return m_hurdleID; }
    virtual void setHurdleID(int id) { m_hurdleID = id; }

    /// Releases the grid. Virtual so that the play layer may delete a mode board through this class.
    virtual ~JewelMatrixOper();

    // ---- board model and initial fill ---------------------------------------------------------------
    /// Rebuilds the board of a continued game from the cell records of the last saved-game read: pieces
    /// with their special kinds and drops, stones with their hit points. The drop counters must already
    /// hold the saved values. The board is still afterwards and is not scanned.
    void initLastJewelMatrix(BoardHost* layer, bool visible);
    /// Chooses a colour for cell `tag` that completes no line with the cells filled before it, and
    /// creates its piece.
    void initJewel(int tag, bool visible);
    /// True when `kind` may be placed at `tag`: refused only when, at distance 1 and at distance 2 alike,
    /// the cell that many rows below or that many places before (index order) holds `kind`.
    bool isLeftDonwNew(int tag, int kind);
    /// Writes kind, piece and index into a cell and clears its moving flag.
    void setMatrixValue(int tag, int kind, JewelSprite* piece);
    /// Empties a cell: no piece, kind 0, not moving, tag field 0.
    void setMatrixEmptyByTag(int tag);
    /// Asks the piece in cell `tag` (if any) to take itself off the board, counting into `deleteCount`.
    void deleteSpriteInMatrix(int tag);
    /// The first tag whose piece's bounding box holds `point` (board-layer coordinates), or -1.
    int getTouchJewelSprite(const engine::Point& point);
    /// True for two cells side by side in a row, or one above the other.
    bool isArroundTag(int a, int b);
    /// `out` = the next (dir > 0) or previous cell of the row; false when it is not in the same row.
    bool getHorizionTag(int tag, int& out, int dir);
    /// `out` = the cell one row up (dir > 0) or down; false when it is off the board.
    bool getVerticalTag(int tag, int& out, int dir);
    /// Exchanges two cell records whole, then writes each cell's own index into its tag field.
    void swapJewelPos(int a, int b);
    /// Sets the moving flag of every cell.
    void setMatrixMoveStatue(bool moving);
    /// The targets of a colour piece's lines, read by the play layer's line effect.
    const std::vector<Sprite_Pos>& getEndPosVec() const { return m_endPosVec; }

    /// Centre of the cell in row tag / col, column tag % col, in board-layer coordinates (also for virtual
    /// rows above or below the board).
    engine::Point getCellCentre(int tag);
    /// A board-layer point in play-layer coordinates.
    engine::Point toPlayLayer(const engine::Point& boardPoint);
    /// True when `tag` is a cell of the board.
    bool isOnBoard(int tag) { return tag >= 0 && tag < m_row * m_col; }
    /// The invariants of a board at rest, once it is still and the effects on its board layer have ended:
    /// every cell's tag field is its index; an empty cell has no piece and a filled one has; a stone cell
    /// holds a stone with hit points left, a colour cell a piece of its colour in a resting state, a colour
    /// piece's cell a colour piece; no piece is in two cells; every piece is on the board layer, and every
    /// piece there is in a cell; no group waits to be cleared. One line per broken rule; none when sound.
    std::vector<std::string> validate();

    // ---- match detection and clearing ---------------------------------------------------------------
    /// True when a waiting group holds a cell whose tag field is `tag`.
    bool checkTagInElimitMap(int tag);
    /// Extends `list` and `count` with the equal cells left and right of `tag` (a lone neighbour is taken
    /// back; a line touching a waiting group empties the list and resets the count to 1).
    void cmpHorizon(std::vector<_jewel_sprite_info>& list, int tag, int& count);
    /// The same along the column: downwards first, then upwards.
    void cmpVertical(std::vector<_jewel_sprite_info>& list, int tag, int& count);
    /// True when the piece in `tag` stands in a line of three or more across or down, waiting groups aside:
    /// what a plain swap needs, found without building the line.
    bool formsLine(int tag);
    /// The cell `tag` followed by its horizontal and then its vertical line; counts start at 1.
    std::vector<_jewel_sprite_info> cmpJewel(int tag, int& hCount, int& vCount);
    /// What a cell with these line counts makes: 9, 10, 11 or 12, 13 for a plain three, 0 for no group.
    int getEliminateType(int hCount, int vCount);
    /// The four board-wide scans below in their order, on one marking of the cells, each passed by when
    /// the board holds no line of the shape it claims: what scanJewelMatrix stores.
    void scanAllElimit();
    /// The board-wide scans, strongest shape first.
    void scanFiveElimit();
    void scanThreeAndThreeElimit();
    void scanFourElimit();
    void scanThreeElimit();
    /// Clears every waiting group in key order (scoring each), then starts the refill.
    void deleteElimitJewelsInfoMap();
    /// Position in `list` of the cell that keeps the group's special piece: a random one among the moving
    /// cells, -1 when none moved.
    int getMoveStatueInVector(const std::vector<_jewel_sprite_info>& list);
    /// Makes the special piece of a group of kind `elimitKind` on its kept cell; returns the bonus points.
    int getNewTypeJewel(int elimitKind, const _jewel_sprite_info& kept);
    /// Stores a group; a key equal to one already waiting changes nothing.
    void addElimitGroup(const std::vector<_jewel_sprite_info>& list, int elimitKind);
    ElimitJewelsInfoMap& getElimitJewelsInfoMap() { return m_elimitJewelsInfoMap; }

    // ---- swaps and special combinations -------------------------------------------------------------
    /// Legality of the swap that put the pieces into `a` (the cell moved onto) and `b`: the first special
    /// combination that applies, else the line test. With `test` it only reports: nothing starts and no
    /// group is recorded.
    bool saveElimitTypeaAndSprite(int a, int b, bool test);
    /// What `saveElimitTypeaAndSprite(a, b, true)` answers once the pieces of `a` and `b` are exchanged;
    /// the board is left as it was.
    bool swapWouldMatch(int a, int b);
    /// The first legal swap of two pieces side by side or one above the other, in tag order of the lower
    /// or left cell `from`, the cell to its right tried before the one above it (`to`); stones and empty
    /// cells take part in none. False when there is none: the dead-board check's answer.
    bool firstLegalSwap(int& from, int& to);
    bool swapFiveElimitAndNormal(int a, int b, bool test);
    bool swapHorizonAndVertical(int a, int b, bool test);
    bool swapRowAndColOrRowAndCol(int a, int b, bool test);
    bool swapHorVerAndThree(int a, int b, bool test);
    bool swapFiveElimitAndHorVer(int a, int b, bool test);
    bool swapFiveElimitAndThree(int a, int b, bool test);
    bool swapFiveAndFiveElimit(int a, int b, bool test);
    /// Stores the lines through `a` and then through `b`; true when any group is waiting.
    bool swapNormalAndNormal(int a, int b);
    /// End of one slide of an illegal swap.
    void moveDone();
    /// End of one slide of a legal swap.
    void moveDoneAndElimit(int from, int to);
    /// Starts the clearing: at once, or after the pieces of `horVerJewels` have shown their new kind.
    void checkElimiteAndCreatNewJewel();
    /// Second stage of a colour piece swapped with a row or column piece.
    void deleteFive_HV_Effect(int a, int b);
    /// Called by the play layer when the colour piece's lines have gone: clears their targets.
    void deleteNormls();

    // ---- falling, refilling, cascade ----------------------------------------------------------------
    /// End of every clearing: the refill, after 0.3 s when a detonation or prop has shown.
    void afterRemoveAllAndFallDown();
    /// Moves the piece of cell `from` (or the new `piece` at virtual cell `from`) down `rows` rows, in the
    /// grid at once and on screen over time.
    void fallDownNewPosInMatrix(int from, int rows, bool late, JewelSprite* piece);
    /// A new piece has landed; the last one plays the landing sound and starts the cascade scan.
    void isLastFallDone(engine::Node* piece);
    /// A new piece has reached its cell (before its bounce). Nothing to do.
    void playFallDownSound() {}
    /// The board-wide scan after a refill: another cascade step, or rest.
    void scanJewelMatrix();
    const std::vector<int>& getFallDownTags() const { return m_fallDownTags; }

    // ---- board sweeps (detonations) -----------------------------------------------------------------
    /// Removes the whole row of `tag`, left to right.
    void deleteHorizon(int tag);
    /// Removes the whole column of `tag`, bottom to top.
    void deleteVertical(int tag);
    /// The row, then the column without `tag` itself.
    void deleteCross(int tag);
    /// The 3 × 3 block around `tag`, clipped to the board, row by row from the bottom.
    void deleteThreeRowAndCol(int tag);

    // ---- props --------------------------------------------------------------------------------------
    /// Applies prop `kind` (a `PropKind`: 0 hammer, 1 bomb, 2 cross bomb, 3 reshuffle) to cell `tag` of a
    /// still board; the reshuffle does not use the cell. False (nothing changes) for an unknown kind, or, for
    /// kinds 0 to 2, a cell off the board or empty.
    bool propChangeAndOperator(int tag, int kind);
    /// End of the hammer's animation: the animation sprite goes.
    void propChangeAndElimitOne(engine::Node* sprite, int tag);
    /// End of the bomb's animation: the animation sprite goes.
    void propChangeAndElimitRowCol(engine::Node* sprite, int tag);

    // ---- pictures shared by the pieces ---------------------------------------------------------------
    /// The animation of the pictures `pattern` ("%d" the frame number) `first` to `last`, `delay` seconds
    /// each, made at its first use on this board and shared by every piece that plays it after (what plays
    /// an animation only reads it); null when none of its pictures loads.
    engine::Animation* sharedAnimation(const char* pattern, int first, int last, float delay);
    /// The name of picture `file` for colour `n`, built once per board.
    const std::string& pieceFile(PieceFile file, int n) { return m_fileNames.name(file, n); }
    /// The picture that name names, held by the board after its first use; null when it cannot be loaded.
    engine::Texture* pieceTexture(PieceFile file, int n) { return m_fileNames.texture(file, n); }

    // ---- other fields -------------------------------------------------------------------------------
    float getJewelScale() const { return m_jewelScale; }
    void setJewelScale(float scale) { m_jewelScale = scale; }
    bool getFiveHorVerSwap() const { return m_fiveHorVerSwap; }
    bool getSpecialSwap() const { return m_specialSwap; }
    bool getPropOperated() const { return m_propOperated; }
    void setPropOperated(bool operated) { m_propOperated = operated; }
    int getDeleteCount() const { return m_deleteCount; }
    const std::vector<_jewel_sprite_info>& getHorVerJewels() const { return m_horVerJewels; }

protected:
    /// Allocates the zero-filled grid of `row` × `col` cells; the mode constructors call it once their
    /// size is set.
    void allocateJewelMatrix();
    /// The cell `tag`; asserts that it lies on the board.
    _jewel_sprite_info& cell(int tag) {
        assert(isOnBoard(tag));
        return m_jewelMatrix[static_cast<std::size_t>(tag)];
    }
    /// The elimination kind of the piece in a cell, -1 for an empty cell.
    int pieceKind(int tag);
    /// How many cells of `kind` follow `tag` without a gap along its row (right, then left) or its column
    /// (down, then up), each appended to `list` when one is given.
    int countEqualNeighbours(int tag, int kind, bool across, std::vector<_jewel_sprite_info>* list);
    /// A new piece of a random colour at virtual cell `tag` above the board, at the board's scale, its colour
    /// in its engine tag; no drops. Null when its picture cannot be loaded.
    JewelSprite* createFallingPiece(int tag);
    /// The swap request of the modes with stones: a stone in either cell refuses it (false, nothing
    /// changes); otherwise the board's swap runs and its answer is returned; a legal one adds 1 to `step`.
    bool moveCountingSwaps(int from, int to);
    /// The position of the piece in cell `tag`, or the cell's centre when it is empty.
    engine::Point piecePosition(int tag);
    /// Marks the piece in a cell as removed by a sweep (it hits no neighbouring stone).
    void markSwept(int tag);
    /// Marks every cell of the rectangle of rows fromRow..toRow and columns fromColumn..toColumn (clipped to
    /// the board) as swept and appends it to `group`, row by row from the bottom, each row left to right.
    void sweepIntoGroup(std::vector<_jewel_sprite_info>& group, int fromRow, int toRow, int fromColumn,
                        int toColumn);

    int m_row = 8;                                       // rows of cells; row 0 is the bottom one
    int m_col = 8;                                       // columns of cells; column 0 is the left one
    int m_jewels = 0;                                    // colours: new pieces take one from 1 to this
    BoardHost* m_layer = nullptr;                        // the play layer that owns the board; not owned
    int m_moveDone = 0;                                  // slides of the current swap that have finished
    engine::Size m_jewelSize{85.f, 86.f};                // one cell's width and height on the board layer
    bool m_staticMatrix = true;                          // still: no swap, clearing, fall or push running
    engine::Point m_errorPos{7.f, 5.f};                  // the grid's offset inside the board layer
    std::unique_ptr<_jewel_sprite_info[]> m_jewelMatrix; // the grid, row × col cells indexed by tag
    ElimitJewelsInfoMap m_elimitJewelsInfoMap;           // groups waiting to be cleared, with what they make
    std::vector<_jewel_sprite_info> m_horVerJewels; // pieces shown as row or column pieces before clearing
    std::vector<int> m_fallDownTags;                // cells the new pieces still falling will land in
    std::vector<JewelSprite*> m_refillPieces;       // room for a column's new pieces, kept between refills
    std::vector<int> m_listReposTag;                // a list of tags with accessors; nothing uses it
    std::vector<int> m_listReposTag_2;              // the same, a second one
    int m_deleteCount = 0;                          // pieces removed so far for the group being cleared
    int m_lessTotalElimit = 0;                      // pieces cleared since the last small gold drop
    int m_moreTotalElimit = 0;                      // pieces cleared since the last large gold drop
    int m_propTotalElimit = 0;                      // pieces cleared since the last prop drop
    int m_timeTotalElimit = 0;                      // pieces cleared since the last time drop
    int m_groupElimit = 0;                          // cascade depth: 0 for the swap's own groups
    int m_step = 0;                                 // legal swaps counted by the modes with stones
    int m_appearStone = 0;                          // legal swaps per stone (or row of stones)
    int m_moreGoldElim = 0;                         // cleared pieces per large gold drop
    int m_lessGoldElim = 0;                         // cleared pieces per small gold drop
    int m_propElim = 0;                             // cleared pieces per prop drop
    int m_timeElim = 0;                             // cleared pieces per time drop (Against Time)
    bool m_pause = false;                           // a detonation or prop showed: the refill waits 0.3 s
    std::vector<Sprite_Pos> m_endPosVec;            // targets of a colour piece's lines
    int m_caterogyID = 0;                           // the mode: 1 Dead Rock, 2 Explore Earth, 3 Against Time
    int m_hurdleID = 1;                             // the stage, 1 in every mode; reported with scores
    bool m_fiveHorVerSwap = false;                  // the swap is a colour piece with a row or column piece
    bool m_specialSwap = false;                     // the swap is one of the special combinations
    float m_jewelScale = 1.f;                       // the scale every piece is shown at
    bool m_propOperated = false;                    // a prop was applied; Explore Earth reads and clears it
    std::vector<unsigned char> m_lineCells;         // the cells in a line, marked by each board-wide scan

    /// The last answer of `firstLegalSwap` and the board it was found on.
    struct SwapMemo {
        std::vector<std::uint64_t>
            cells;                  // each cell's kind (high half), its piece's elimination kind, -1: none
        bool groupsWaiting = false; // a group waited to be cleared
        bool valid = false;         // the fields below hold an answer
        bool found = false;
        int from = -1;
        int to = -1;
    };
    SwapMemo m_swapMemo;
    /// What `firstLegalSwap` answers, found by trying the pairs.
    bool searchFirstLegalSwap(int& from, int& to);

private:
    struct SharedAnimation {
        std::string pattern;
        int first;
        int last;
        float delay;
        engine::RefPtr<engine::Animation> animation;
    };
    std::vector<SharedAnimation> m_sharedAnimations; // made by sharedAnimation, kept as long as the board
    JewelFileNames m_fileNames;                      // what pieceFile hands out

private:
    /// The lines of three or more equal colour cells `markLineCells` found, by what the scans look for.
    struct LineShapes {
        bool any = false;      // a line of any length
        bool five = false;     // a line of five or more
        bool four = false;     // a line of exactly four
        bool crossing = false; // a cell in a line across and in a line down
    };
    /// Sets `m_lineCells` for the board as it lies: non-zero for every cell in a line of three or more equal
    /// colour cells across (bit 1) or down (bit 2), what `formsLine` tells of one cell, 0 elsewhere.
    LineShapes markLineCells();
    /// The bodies of the four scans, which look only at the cells `m_lineCells` marks: the scans leave the
    /// cells as they are, so one marking serves all four.
    void claimFives();
    void claimCrossings();
    void claimFours();
    void claimThrees();
    /// The list of cells the claims and the clearing work on, with the room the last one left it; the board
    /// holds none while one runs, so that one started meanwhile would make its own. What the list holds is
    /// not read: each sets it before every use.
    std::vector<_jewel_sprite_info> takeCellList() { return std::move(m_cellList); }
    std::vector<_jewel_sprite_info> m_cellList;
    /// Adds every piece of colour `colour` to the targets of a colour piece's lines.
    void collectColourTargets(int colour);
    /// The end of a colour piece swapped with a plain or area piece in `partnerCell`: the colour piece
    /// joins the targets, both lose their special kind, and the lines start from the centre of `a`, the cell
    /// moved onto.
    void startColourLines(int colourCell, int partnerCell, int a);
};
