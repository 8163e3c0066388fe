// Explore Earth: the stone rows of a new board, the neighbour hits, the pushes from below and their end.

#include "BoardFixture.h"
#include "board/SmallGlodSprite.h"
#include "board/StoneSprite.h"
#include "engine/RefPtr.hpp"
#include "modes/ExploreEarth.h"

namespace {

// Ten rows of nine columns: a cell's tag is row * 9 + column, counted from the bottom left, so tag
// 40 is row 4, column 4.
constexpr int kCols = 9;
constexpr int kCells = 90;

} // namespace

// SetUp starts mode 2 before each test, and explore() depends on that: its cast is unchecked and
// holds only for the board of this mode.
class ExploreEarthTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        startGame(2);
    }
    ExploreEarth& explore() { return static_cast<ExploreEarth&>(board()); }
    /// The background with a stone in the last column of each of the bottom four rows (so that no supply
    /// row is due) and a colour piece at 50 (so that a move is left), and the given cells on it.
    void setExploreCells(std::vector<std::pair<int, std::string>> cells) {
        // These entries go in at the front because layout() writes cells in order and the last one
        // wins, so a test that names cell 8 or 50 itself replaces the entry given here.
        for (const int tag : {8, 17, 26, 35})
            cells.insert(cells.begin(), {tag, "S3"});
        cells.insert(cells.begin(), {50, "C"});
        setCells(cells);
    }
    /// Makes the board come to rest as the end of a cascade does, and lets any push run to its end.
    void settle() {
        // runUntilStill waits only while this flag is false, so it is lowered by hand and the
        // board itself has to raise it again, at once or when a push ends.
        board().setStaticMatrix(false);
        board().noJewelsElimit();
        runUntilStill();
    }
};

TEST_F(ExploreEarthTest, ANewBoardHasFourRowsOfOneHitStonesUnderSixRowsOfPieces) {
    for (int tag = 0; tag < kCells; ++tag) {
        if (tag < 4 * kCols)
            ASSERT_EQ(token(tag), "S1") << tag;
        else
            ASSERT_TRUE(cellAt(tag).kind >= 1 && cellAt(tag).kind <= 6) << tag;
    }
    EXPECT_FALSE(hasLineOfThree());
    EXPECT_EQ(explore().getPusherRow(), 4);
    EXPECT_FALSE(explore().getstoneGameOver());
    EXPECT_EQ(static_cast<StoneSprite*>(piece(0))->getfileSrc(), "exploreearth/stone/8%d.png");
    EXPECT_EQ(piece(40)->getScale(), 0.96f);
    EXPECT_EQ(piece(40)->getLocalZOrder(), 0) << "pieces of this mode keep the default z-order";
}

TEST_F(ExploreEarthTest, APlainRemovalHitsTheNeighbouringStonesAndASweepOnlyThoseInItsCells) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> cells;
        int from, to;
        std::vector<std::pair<int, std::string>> after;
    };
    // Stones S2 at 28, 29, 30 under cells 37, 38, 39 of row 4, and at 36 to the left of 37.
    const std::vector<std::pair<int, std::string>> stones = {{28, "S2"}, {29, "S2"}, {30, "S2"}, {36, "S2"}};
    auto with = [&stones](std::vector<std::pair<int, std::string>> cells) {
        cells.insert(cells.end(), stones.begin(), stones.end());
        return cells;
    };
    // In the first case 48 drops to 39 and completes 37, 38, 39, whose neighbours are 28, 29, 30
    // below and 36 on the left, so all four stones lose a hit. In the second, 66 drops to 57 and
    // completes the column 39, 48, 57; the row piece at 39 sweeps row 4, which reaches the stone
    // in 36, while 30 stays at two hits although it lies right under 39.
    const Case cases[] = {
        {"a line of three in row 4",
         with({{37, "5"}, {38, "5"}, {48, "5"}}),
         48,
         39,
         {{28, "S1"}, {29, "S1"}, {30, "S1"}, {36, "S1"}}},
        {"a row piece sweeping row 4 from a vertical line",
         with({{39, "5h"}, {48, "5"}, {66, "5"}}),
         66,
         57,
         {{28, "S2"}, {29, "S2"}, {30, "S2"}, {36, "S1"}}},
    };
    for (const Case& c : cases) {
        setExploreCells(c.cells);
        ASSERT_TRUE(swapAndSlide(c.from, c.to)) << c.name;
        // The tokens are read before the board runs on, because falling pieces could form further
        // lines that hit the same stones.
        for (const auto& [tag, expected] : c.after)
            EXPECT_EQ(token(tag), expected) << c.name << ": cell " << tag;
        runUntilStill();
    }
}

TEST_F(ExploreEarthTest, APushLiftsEveryPieceOneRowAndTheStonesArriveFromBelow) {
    setExploreCells({});
    explore().setPusherRow(5);
    // References to all ninety pieces in their old order, so that those pushed off the top can
    // still be asked for their parent afterwards.
    std::vector<engine::RefPtr<JewelSprite>> before;
    for (int tag = 0; tag < kCells; ++tag)
        before.emplace_back(piece(tag));
    board().setStaticMatrix(false);

    explore().createNewStoneAccordingStepOrRow(1);

    // A lift of one row is a shift of nine tags: the piece from cell 0 is now in cell 9, and the
    // one from 80 in 89.
    for (int tag = kCols; tag < kCells; ++tag)
        ASSERT_EQ(piece(tag), before[static_cast<std::size_t>(tag - kCols)].get())
            << "the grid is final at once";
    for (int tag = 0; tag < kCols; ++tag) {
        ASSERT_EQ(token(tag), "S1") << tag;
        EXPECT_EQ(piece(tag)->getPosition(), board().getCellCentre(tag - kCols)) << "waiting below the board";
    }
    // Row 9 leaves with 9 moves, rows 0 to 8 rise with 81 and the new stones enter with 9, which
    // makes 99.
    EXPECT_EQ(explore().getPushMoveCount(), 9 + 81 + 9) << "out of the top, lifted, in from below";
    EXPECT_FALSE(board().getStaticMatrix());

    // 29 frames of 1/60 s are 0.483 s, just short of the end; the two that follow bring it to
    // 0.517 s, just past it.
    step(29);
    EXPECT_FALSE(board().getStaticMatrix()) << "the push takes 0.5 s";
    EXPECT_NE(before[85]->getParent(), nullptr);
    step(2);
    EXPECT_TRUE(board().getStaticMatrix());
    EXPECT_EQ(explore().getPushMoveDoneCount(), explore().getPushMoveCount());
    for (int tag = 0; tag < kCells; ++tag)
        ASSERT_EQ(piece(tag)->getPosition(), board().getCellCentre(tag)) << tag;
    for (int tag = 81; tag < kCells; ++tag)
        EXPECT_EQ(before[static_cast<std::size_t>(tag)]->getParent(), nullptr) << "pushed off the top: gone";
    EXPECT_FALSE(explore().getstoneGameOver());
    EXPECT_TRUE(layer().isGameRunning());
    EXPECT_EQ(token(8 + kCols), "S3") << "the old bottom row is now row 1";
}

TEST_F(ExploreEarthTest, StonesPushedInLaterTakeMoreHits) {
    // The pairs 15 and 16, 31 and 32 stand on either side of a change in strength, so a boundary
    // moved by one row fails here.
    const std::pair<int, std::string> cases[] = {{4, "S1"},  {15, "S1"}, {16, "S2"},
                                                 {31, "S2"}, {32, "S3"}, {40, "S3"}};
    for (const auto& [pusherRow, expected] : cases) {
        setExploreCells({});
        explore().setPusherRow(pusherRow);
        board().setStaticMatrix(false);
        explore().createNewStoneAccordingStepOrRow(1);
        step(31);
        EXPECT_EQ(token(0), expected) << "pusherRow " << pusherRow;
    }
}

// The step count tells the two kinds of push apart: the eighth swap's row leaves it alone, while
// each missing row made up adds 8. With stones in rows 1 and 3 at step 5, two rows come in and the
// step becomes 5 + 2 * 8 = 21. The old stones then lie in rows 3 and 5 and the new ones in 0 and
// 1, so row 2 is still missing.
TEST_F(ExploreEarthTest, TheStillBoardPushesTheEighthSwapsRowAndTheMissingSupplyRows) {
    struct Case {
        const char* name;
        int step;
        bool propOperated;
        std::vector<int> stoneRows; // bottom rows that hold a stone
        int pushed;                 // rows pushed in
        int stepAfter;
        int missingAfter; // bottom rows still without a stone
    };
    // A push of n rows lifts row r to r + n, so the rows without a stone move up with the rest.
    const Case cases[] = {
        {"the eighth swap", 8, false, {0, 1, 2, 3}, 1, 8, 0},
        {"the sixteenth swap", 16, false, {0, 1, 2, 3}, 1, 16, 0},
        {"no push due", 3, false, {0, 1, 2, 3}, 0, 3, 0},
        {"row 2 cleared of stones", 3, false, {0, 1, 3}, 1, 11, 1},
        {"rows 0 and 2 cleared", 5, false, {1, 3}, 2, 21, 1},
        {"every bottom row cleared", 2, false, {}, 4, 34, 0},
        {"a prop's settle on the eighth swap", 8, true, {0, 1, 2, 3}, 0, 8, 0},
        {"a prop's settle still makes up missing rows", 8, true, {0, 1, 3}, 1, 16, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, std::string>> cells;
        for (const int r : c.stoneRows)
            cells.push_back({r * kCols + 4, "S2"});
        cells.push_back({50, "C"});
        // setCells is used here because setExploreCells would put a stone in every bottom row.
        setCells(cells);
        explore().setPusherRow(4);
        board().setStep(c.step);
        board().setPropOperated(c.propOperated);
        // Cell 0 is at the left end of the bottom row, so after n pushed rows its piece must stand
        // at n * 9, for example in 18 after two.
        JewelSprite* topLeft = piece(0);

        settle();

        EXPECT_EQ(explore().getPusherRow(), 4 + c.pushed) << c.name;
        EXPECT_EQ(board().getStep(), c.stepAfter) << c.name;
        EXPECT_EQ(explore().getNewSupplyStoneRow(), c.missingAfter) << c.name;
        EXPECT_FALSE(board().getPropOperated()) << c.name;
        EXPECT_TRUE(board().getStaticMatrix()) << c.name;
        if (c.pushed > 0)
            EXPECT_EQ(piece(c.pushed * kCols), topLeft) << c.name << ": lifted by the rows pushed in";
        else
            EXPECT_EQ(piece(0), topLeft) << c.name;
    }
}

TEST_F(ExploreEarthTest, RowsStillMissingAfterTheEighthSwapsRowAreMadeUpAtTheNextSettle) {
    // Stones lie in rows 0, 1 and 3. The first push lifts them to 1, 2 and 4 and fills row 0,
    // leaving row 3 bare; the second settle makes that one up, so the step goes from 9 to 17.
    setCells({{4, "S2"}, {13, "S2"}, {31, "S2"}, {50, "C"}});
    board().setStep(8);
    settle();
    EXPECT_EQ(explore().getPusherRow(), 5) << "only the eighth swap's row";
    EXPECT_EQ(explore().getNewSupplyStoneRow(), 1);
    board().setStep(9);
    settle();
    EXPECT_EQ(explore().getPusherRow(), 6);
    EXPECT_EQ(board().getStep(), 17);
    EXPECT_EQ(explore().getNewSupplyStoneRow(), 0);
    EXPECT_TRUE(layer().isGameRunning());
}

TEST_F(ExploreEarthTest, AStonePushedOffTheTopEndsTheGameAfterThePush) {
    setExploreCells({{85, "S1"}});
    board().setStep(8);
    // settle() would run the push to its end, so its first two calls are made here directly to
    // look at the state in between.
    board().setStaticMatrix(false);
    board().noJewelsElimit();
    EXPECT_TRUE(explore().getstoneGameOver());
    EXPECT_TRUE(layer().isGameRunning()) << "the push runs to its end first";
    runUntilStill();
    EXPECT_FALSE(layer().isGameRunning());
    EXPECT_TRUE(board().isGameOver());
}

TEST_F(ExploreEarthTest, APiecePushedOffTheTopIsLostWithItsDrop) {
    setExploreCells({});
    JewelSprite* top = piece(84);
    // The reference keeps the piece in being after the board lets it go, so that its parent can be
    // read after the push; the drop is held for the same reason.
    const engine::RefPtr<JewelSprite> keep(top);
    SmallGlodSprite* gold = SmallGlodSprite::createSprite("playui/jewel/goldsprite.png", 4);
    ASSERT_NE(gold, nullptr);
    top->addChild(gold, 10);
    const engine::RefPtr<SmallGlodSprite> keepGold(gold);
    board().setStep(8);
    settle();
    EXPECT_EQ(top->getParent(), nullptr);
    EXPECT_EQ(gold->getParent(), top) << "the drop went with its piece, never flown or credited";
    EXPECT_TRUE(layer().isGameRunning());
}

TEST_F(ExploreEarthTest, SwapsWithStonesAreRefusedAndLegalSwapsCounted) {
    setExploreCells({{36, "5"}, {37, "5"}, {39, "5"}, {38, "S1"}});
    // A five moved to 38 would complete 36, 37, 38, so the stone in that cell is what makes the
    // swap illegal.
    EXPECT_FALSE(board().moveAndCheckEliminate(39, 38));
    EXPECT_TRUE(board().getStaticMatrix());
    EXPECT_EQ(board().getStep(), 0);
    setExploreCells({{36, "5"}, {37, "5"}, {47, "5"}});
    EXPECT_TRUE(swapAndSlide(47, 38));
    EXPECT_EQ(board().getStep(), 1);
    runUntilStill();
    EXPECT_EQ(explore().getPusherRow(), 4) << "one swap brings no row";
}
