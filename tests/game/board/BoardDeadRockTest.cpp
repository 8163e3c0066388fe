// Dead Rock: stones cannot be swapped, and the refill of every sixth legal swap brings one.

#include "BoardFixture.h"
#include "board/JewelKinds.h"
#include "board/StoneSprite.h"

namespace {

int stonesOnBoard(JewelMatrixOper& board) {
    int stones = 0;
    for (int tag = 0; tag < board.getRow() * board.getCol(); ++tag)
        stones += board.getJewelMatrix()[tag].kind == kCellStone ? 1 : 0;
    return stones;
}

} // namespace

TEST_F(BoardTest, DeadRockRefusesASwapWithAStoneWithoutAnythingMoving) {
    startGame(1);
    // Moving the 5 at 3 onto the stone's cell would make a line, if stones could be swapped.
    setCells({{0, "5"}, {1, "5"}, {2, "S2"}, {3, "5"}});
    for (const auto& [from, to] : {std::pair{3, 2}, std::pair{2, 3}, std::pair{2, 10}}) {
        EXPECT_FALSE(board().moveAndCheckEliminate(from, to)) << from << "->" << to;
        EXPECT_TRUE(board().getStaticMatrix());
        EXPECT_EQ(piece(from)->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(piece(to)->getNumberOfRunningActions(), 0u);
    }
    step(40);
    EXPECT_EQ(m_recorder.count("sound/failmove.wav"), 0) << "no failure sound either";
    EXPECT_EQ(board().getStep(), 0);
    EXPECT_EQ(token(2), "S2");
}

TEST_F(BoardTest, DeadRockBringsOneStoneWithTheRefillOfEverySixthLegalSwap) {
    startGame(1, 3);
    // A vertical line of three in column 3 (cells 3, 11, 19) once the 5 at 27 moves down.
    const std::vector<std::pair<int, std::string>> line = {{3, "5"}, {11, "5"}, {27, "5"}};
    for (int swap = 1; swap <= 7; ++swap) {
        setCells(line);
        // An illegal swap between the legal ones counts for nothing.
        EXPECT_FALSE(swapAndSlide(0, 1)) << swap;
        runUntilStill();
        ASSERT_TRUE(board().moveAndCheckEliminate(27, 19)) << swap;
        EXPECT_EQ(board().getStep(), swap <= 6 ? swap : swap - 6) << "counted as soon as the swap is legal";
        runUntilStill();
        if (swap == 6) {
            EXPECT_EQ(board().getStep(), 0) << "the stone restarts the count";
            ASSERT_EQ(stonesOnBoard(board()), 1);
            // The first new piece of the refill: column 3 lost three pieces, the lowest new one lands in
            // row 5.
            ASSERT_EQ(token(43), "S2");
            auto* stone = static_cast<StoneSprite*>(piece(43));
            EXPECT_EQ(stone->getfileSrc(), "playui/jewel/stone/8%d.png");
            EXPECT_EQ(stone->getElimitKind(), kElimitStone);
            EXPECT_EQ(stone->getChildrenCount(), 0u) << "a stone carries no drop";
            EXPECT_EQ(stone->getScale(), 1.f);
            EXPECT_EQ(stone->getPosition(), board().getCellCentre(43));
        } else {
            EXPECT_EQ(stonesOnBoard(board()), 0) << "after swap " << swap;
        }
    }
}

TEST_F(BoardTest, StonesTakeNoHitFromPlainRemovalsNextToThemOutsideExploreEarth) {
    for (const int mode : {1, 3}) {
        startGame(mode);
        // The line 37-38-39 of row 4 with stones left of it and below each of its cells.
        setCells({{28, "S2"}, {29, "S2"}, {30, "S2"}, {36, "S2"}, {37, "5"}, {38, "5"}, {48, "5"}});
        ASSERT_TRUE(swapAndSlide(48, 39)) << mode;
        runUntilStill();
        for (const int tag : {28, 29, 30, 36})
            EXPECT_EQ(token(tag), "S2") << "mode " << mode << ", cell " << tag;
    }
}
