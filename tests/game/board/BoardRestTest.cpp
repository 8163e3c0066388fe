// The board at rest: looking for a legal swap (the first one is the bot's), ending a game with none, and
// the reshuffle.

#include "BoardFixture.h"
#include "board/JewelSprite.h"
#include "board/SmallGlodSprite.h"
#include "engine/RefPtr.hpp"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Everything of a cell a test swap could disturb.
struct CellState {
    int kind, tag;
    bool moving;
    JewelSprite* sprite;
    bool operator==(const CellState&) const = default;
};

// The first legal swap found the long way, each pair exchanged whole and tested as a swap is: what the
// board's own search must answer on any board.
std::pair<int, int> slowFirstLegalSwap(JewelMatrixOper& board) {
    const int cols = board.getCol();
    const int cells = board.getRow() * cols;
    _jewel_sprite_info* grid = board.getJewelMatrix();
    const auto takesPart = [grid](int t) { return grid[t].kind != kCellStone && grid[t].sprite != nullptr; };
    for (int a = 0; a < cells; ++a) {
        for (const int b : {a % cols + 1 < cols ? a + 1 : cells, a + cols}) {
            if (b >= cells || !takesPart(a) || !takesPart(b))
                continue;
            board.swapJewelPos(a, b);
            const bool legal = board.saveElimitTypeaAndSprite(b, a, true);
            board.swapJewelPos(a, b);
            if (legal)
                return {a, b};
        }
    }
    return {-1, -1};
}

} // namespace

TEST_F(BoardTest, TheDeadBoardCheckFindsEveryKindOfMoveAndSkipsStones) {
    struct Case {
        const char* name;
        int mode;
        std::vector<std::pair<int, std::string>> cells;
        bool over;
        std::pair<int, int> first; // the first legal swap, the one the bot plays; {-1, -1} when over
        std::vector<int> empty;    // cells emptied after the layout
    };
    // The background holds no move; each case adds the one move there is (or the one a stone blocks).
    const Case cases[] = {
        {"no move at all", 1, {}, true, {-1, -1}, {}},
        {"a colour piece next to a normal piece", 1, {{27, "C"}}, false, {19, 27}, {}},
        {"two special pieces side by side", 1, {{27, "5h"}, {28, "6a"}}, false, {27, 28}, {}},
        {"a line made by swapping two pieces", 1, {{0, "5"}, {1, "5"}, {3, "5"}}, false, {2, 3}, {}},
        {"the same line would need a stone to move",
         1,
         {{0, "5"}, {1, "5"}, {2, "S2"}, {3, "5"}},
         true,
         {-1, -1},
         {}},
        {"a colour piece whose only neighbours are stones",
         1,
         {{0, "C"}, {1, "S1"}, {8, "S1"}},
         true,
         {-1, -1},
         {}},
        {"the only move in the last cell", 1, {{61, "5"}, {62, "5"}, {55, "5"}}, false, {55, 63}, {}},
        {"the only move in the last cell of a 10 by 9 board",
         2,
         {{88, "5"}, {87, "5"}, {80, "5"}},
         false,
         {80, 89},
         {}},
        {"no move on a 10 by 9 board", 2, {}, true, {-1, -1}, {}},
        // A swap needs two pieces: the board refuses one with an empty cell, so no search may offer it.
        {"a line only a piece moved into an empty cell would make",
         1,
         {{0, "5"}, {1, "5"}, {10, "5"}},
         true,
         {-1, -1},
         {2}},
    };
    for (const Case& c : cases) {
        startGame(c.mode);
        setCells(c.cells);
        emptyCells(c.empty);
        std::vector<CellState> before;
        const int cells = board().getRow() * board().getCol();
        for (int tag = 0; tag < cells; ++tag)
            before.push_back({cellAt(tag).kind, cellAt(tag).tag, cellAt(tag).moving, cellAt(tag).sprite});
        cellAt(5).moving = true;
        before[5].moving = true;

        EXPECT_EQ(board().isGameOver(), c.over) << c.name;
        std::pair<int, int> first{-1, -1};
        EXPECT_EQ(board().firstLegalSwap(first.first, first.second), !c.over) << c.name;
        EXPECT_EQ(first, c.first) << c.name;

        for (int tag = 0; tag < cells; ++tag) {
            const CellState now{cellAt(tag).kind, cellAt(tag).tag, cellAt(tag).moving, cellAt(tag).sprite};
            ASSERT_EQ(now, before[static_cast<std::size_t>(tag)]) << c.name << ": cell " << tag;
        }
        EXPECT_TRUE(board().getElimitJewelsInfoMap().empty()) << c.name;
        EXPECT_TRUE(board().getEndPosVec().empty()) << c.name << ": a test swap starts no line effect";
        EXPECT_FALSE(board().getSpecialSwap()) << c.name;
        EXPECT_EQ(m_recorder.bombs.size(), 0u) << c.name << ": a test swap is silent";
    }
}

TEST_F(BoardTest, TheFirstLegalSwapFollowsEveryChangeOfTheBoardBetweenTwoAsks) {
    // Asked twice of the same board (at rest, then by the bot), the search may give its last answer again:
    // only while nothing it depends on has changed.
    const std::vector<std::pair<int, std::string>> lineByASwap{{0, "5"}, {1, "5"}, {3, "5"}};
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> cells;
        std::function<void()> change;
        bool changes; // the answer after the change differs from the one before
    };
    const Case cases[] = {
        {"nothing", lineByASwap, [] {}, false},
        {"the same layout laid again", lineByASwap, [&] { setCells(lineByASwap); }, false},
        {"two pieces exchanged", lineByASwap, [this] { board().swapJewelPos(2, 3); }, true},
        {"a cell emptied", lineByASwap, [this] { emptyCells({3}); }, true},
        {"a plain piece turned into a colour piece",
         {},
         [this] { piece(27)->setElimitKind(kElimitColour); },
         true},
        {"a group waiting", {}, [this] { board().addElimitGroup({cellAt(0)}, kElimitThree); }, true},
    };
    for (const Case& c : cases) {
        startGame();
        setCells(c.cells);
        std::pair<int, int> before{-1, -1};
        const bool foundBefore = board().firstLegalSwap(before.first, before.second);
        EXPECT_EQ(before, slowFirstLegalSwap(board())) << c.name;

        c.change();
        const std::pair<int, int> expected = slowFirstLegalSwap(board());
        std::pair<int, int> after{-1, -1};
        EXPECT_EQ(board().firstLegalSwap(after.first, after.second), expected.first >= 0) << c.name;
        EXPECT_EQ(after, expected) << c.name;
        EXPECT_EQ(after != before || foundBefore != (expected.first >= 0), c.changes) << c.name;
        EXPECT_TRUE(board().getElimitJewelsInfoMap().empty() || expected.first < 0) << c.name;
    }
}

TEST_F(BoardTest, ComingToRestClearsTheMovingFlagsAndEndsTheGameOnlyWithoutAMove) {
    for (const bool withMove : {true, false}) {
        startGame();
        setCells(withMove ? std::vector<std::pair<int, std::string>>{{27, "C"}}
                          : std::vector<std::pair<int, std::string>>{});
        board().setStaticMatrix(false);
        for (int tag = 0; tag < 64; tag += 3)
            cellAt(tag).moving = true;

        board().noJewelsElimit();

        EXPECT_TRUE(board().getStaticMatrix());
        for (int tag = 0; tag < 64; ++tag)
            ASSERT_FALSE(cellAt(tag).moving) << tag;
        EXPECT_EQ(layer().isGameRunning(), withMove);
    }
}

TEST_F(BoardTest, AReshuffleKeepsStonesSpecialPiecesAndDropsAndAlwaysLeavesAMove) {
    for (long seed = 1; seed <= 5; ++seed) {
        startGame(1, seed);
        setCells({{0, "S2"}, {9, "S1"}, {20, "5h"}, {33, "2v"}, {45, "3a"}, {63, "C"}});
        // A plain piece carrying a gold drop stays too.
        SmallGlodSprite* gold = SmallGlodSprite::createSprite("playui/jewel/goldsprite.png", 3);
        ASSERT_NE(gold, nullptr);
        piece(50)->addChild(gold, 10);
        const std::vector<int> kept = {0, 9, 20, 33, 45, 50, 63};

        // Held so that no new piece can be given the address of an old one.
        std::vector<engine::RefPtr<JewelSprite>> old;
        for (int tag = 0; tag < 64; ++tag)
            old.emplace_back(piece(tag));
        std::vector<std::string> tokensBefore;
        for (int tag = 0; tag < 64; ++tag)
            tokensBefore.push_back(token(tag));
        board().setStaticMatrix(false);

        board().propChangeAndRearrange_V2();

        EXPECT_TRUE(board().getStaticMatrix()) << seed;
        EXPECT_FALSE(board().isGameOver()) << seed << ": at least one move exists";
        EXPECT_TRUE(layer().isGameRunning()) << seed;
        for (int tag = 0; tag < 64; ++tag) {
            const bool keeps = std::find(kept.begin(), kept.end(), tag) != kept.end();
            if (keeps) {
                EXPECT_EQ(piece(tag), old[static_cast<std::size_t>(tag)].get()) << seed << ": cell " << tag;
                EXPECT_EQ(token(tag), tokensBefore[static_cast<std::size_t>(tag)])
                    << seed << ": cell " << tag;
            } else {
                EXPECT_NE(piece(tag), old[static_cast<std::size_t>(tag)].get()) << seed << ": cell " << tag;
                EXPECT_EQ(old[static_cast<std::size_t>(tag)]->getParent(), nullptr)
                    << "replaced pieces leave";
            }
        }
        EXPECT_EQ(gold->getParent(), piece(50)) << "the drop stays on its piece";
        EXPECT_EQ(piece(50)->getScale(), 0.f) << "a kept piece pops in again";
        step(31);
        EXPECT_EQ(piece(50)->getScale(), 1.f);
        EXPECT_TRUE(m_recorder.scores.empty()) << "a reshuffle neither clears nor scores";
        EXPECT_TRUE(board().getFallDownTags().empty());
    }
}

TEST_F(BoardTest, AReshuffleThatCanNeverGiveAMoveGivesUpAndEndsTheGame) {
    startGame();
    // Stones everywhere but on cells too far apart for any line: no drawing can make a move.
    std::vector<std::pair<int, std::string>> cells;
    for (int tag = 0; tag < 64; ++tag) {
        if (tag / 8 % 3 != 0 || tag % 8 % 3 != 0)
            cells.push_back({tag, "S3"});
    }
    setCells(cells);
    board().setStaticMatrix(false);

    board().propChangeAndRearrange_V2();

    EXPECT_TRUE(board().getStaticMatrix());
    EXPECT_FALSE(layer().isGameRunning());
    for (int tag = 0; tag < 64; ++tag)
        ASSERT_NE(piece(tag), nullptr) << tag;
}
