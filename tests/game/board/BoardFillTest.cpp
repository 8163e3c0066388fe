// Filling a new board, cell geometry and touches, and the board at rest.

#include "BoardFixture.h"
#include "board/JewelFiles.h"
#include "board/JewelSprite.h"
#include "engine/Director.hpp"
#include "engine/Layout.hpp"

#include <cstdlib>

TEST_F(BoardTest, NewBoardsNeverShowALineOfThree) {
    for (int mode = 1; mode <= 3; ++mode) {
        for (long seed = 1; seed <= 40; ++seed) {
            // The fixture's own SetUp prepares one game only, so every further game in the same
            // test starts from a reset director and a repeated SetUp.
            engine::Director::getInstance()->reset();
            SetUp();
            startGame(mode, seed);
            ASSERT_FALSE(hasLineOfThree()) << "mode " << mode << " seed " << seed;
            EXPECT_TRUE(board().getStaticMatrix());
            EXPECT_TRUE(board().getElimitJewelsInfoMap().empty());
            for (int tag = 0; tag < board().getRow() * board().getCol(); ++tag)
                ASSERT_NE(piece(tag), nullptr) << "mode " << mode << " cell " << tag;
        }
    }
}

TEST_F(BoardTest, PiecesSitAtTheirCellCentresOnTheBoardLayer) {
    startGame(1, 3);
    // Cells are 85 wide and 86 high, and the grid starts at (7, 5), so the centre of column c, row
    // r is (7 + (c + 0.5) * 85, 5 + (r + 0.5) * 86).
    EXPECT_EQ(board().getCellCentre(0), engine::Point(7.f + 42.5f, 5.f + 43.f));
    EXPECT_EQ(board().getCellCentre(63), engine::Point(7.f + 7.5f * 85.f, 5.f + 7.5f * 86.f));
    EXPECT_EQ(board().getCellCentre(64 + 3), engine::Point(7.f + 3.5f * 85.f, 5.f + 8.5f * 86.f))
        << "a virtual row above the board";
    // Negative tags round down to their row: -9 is -2 * 8 + 7, hence column 7 of row -2, where C++
    // division and remainder would give row -1 and column -1.
    EXPECT_EQ(board().getCellCentre(-9), engine::Point(7.f + 7.5f * 85.f, 5.f - 1.5f * 86.f))
        << "virtual rows below the board";
    for (int tag : {0, 17, 63}) {
        EXPECT_EQ(piece(tag)->getPosition(), board().getCellCentre(tag));
        EXPECT_EQ(piece(tag)->getParent(), layer().getBkLayerout());
        EXPECT_FLOAT_EQ(piece(tag)->getScale(), 1.f);
    }
    // The board layer is anchored at its centre in the board window (14, 174) + (693, 688) / 2.
    EXPECT_EQ(board().toPlayLayer(engine::Point(10.f, 20.f)), engine::Point(24.f, 194.f));
}

TEST_F(BoardTest, TouchFindsTheFirstPieceUnderThePoint) {
    startGame(1, 4);
    EXPECT_EQ(board().getTouchJewelSprite(board().getCellCentre(10)), 10);
    EXPECT_EQ(board().getTouchJewelSprite(engine::Point(-50.f, -50.f)), -1);
    emptyCells({10});
    EXPECT_EQ(board().getTouchJewelSprite(board().getCellCentre(10)), -1) << "empty cells are skipped";
}

TEST_F(BoardTest, AnInvisiblePieceStaysHiddenWhileItsPopInRuns) {
    startGame(1, 5);
    emptyCells({20});
    board().createJewel(jewelFile(kNormalJewelFile, 2).c_str(), 2, 20, 0, false);
    ASSERT_NE(piece(20), nullptr);
    // The cell has its piece and kind at once, while the scale still has to grow from 0.01 to 1
    // within the next 30 frames.
    EXPECT_FALSE(piece(20)->isVisible());
    EXPECT_FLOAT_EQ(piece(20)->getScale(), 0.01f);
    EXPECT_EQ(cellAt(20).kind, 2);
    step(30);
    EXPECT_FALSE(piece(20)->isVisible());
    EXPECT_FLOAT_EQ(piece(20)->getScale(), 1.f);
}

TEST_F(BoardTest, DeadBoardCheckCountsSpecialPairsButNotStones) {
    startGame(1, 6);
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> cells;
        bool over;
    };
    // The background uses colours 1 to 4 only, so the fives and sixes put on it can match nothing
    // but each other. Moving 3 to 2 would complete 0, 1, 2 but would shift the stone; moving 10
    // down to 2 completes the same line with a normal piece.
    const Case cases[] = {
        {"a background without moves", {}, true},
        {"a colour piece next to a normal piece", {{20, "C"}}, false},
        {"two row pieces side by side", {{20, "5h"}, {21, "6v"}}, false},
        {"the only move would move a stone", {{0, "5"}, {1, "5"}, {2, "S1"}, {3, "5"}}, true},
        {"one plain move", {{0, "5"}, {1, "5"}, {10, "5"}}, false},
    };
    for (const Case& c : cases) {
        setCells(c.cells);
        EXPECT_EQ(board().isGameOver(), c.over) << c.name;
        // The check tries its swaps on the real board, so it must leave neither a waiting removal
        // nor a displaced piece behind.
        EXPECT_TRUE(board().getElimitJewelsInfoMap().empty()) << c.name;
        EXPECT_EQ(boardRows(), layout(c.cells)) << c.name << ": the test swaps are undone";
    }
}

TEST_F(BoardTest, ABotGameComesToRestWithoutLinesAfterEverySwap) {
    for (int mode = 1; mode <= 3; ++mode) {
        engine::Director::getInstance()->reset();
        SetUp();
        startGame(mode, 11);
        // Ten turns still leave room above the six swaps that playBotSwaps demands.
        playBotSwaps(mode == 1 ? 25 : 10);
    }
}
