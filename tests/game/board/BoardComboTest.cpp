// Every combination of two special pieces, and of a colour piece with a normal piece.

#include "BoardFixture.h"
#include "board/JewelKinds.h"
#include "board/JewelSprite.h"

#include <algorithm>

namespace {

// Counts whole tokens between spaces or row ends, so "5" is not found inside "5h". The token must
// not be empty, because the search moves on by its length.
int countTokens(const std::vector<std::string>& rows, const std::string& token) {
    int n = 0;
    for (const std::string& row : rows) {
        std::size_t at = 0;
        while ((at = row.find(token, at)) != std::string::npos) {
            const bool whole = (at == 0 || row[at - 1] == ' ') &&
                               (at + token.size() == row.size() || row[at + token.size()] == ' ');
            n += whole ? 1 : 0;
            at += token.size();
        }
    }
    return n;
}

} // namespace

// The 5 moves from 28 to 27 and the colour piece ends at 28, which is why 27 stands among the 5s
// and 28 comes last. The row piece at 14 sweeps cells 8 to 15 and adds seven pieces to the six
// targets, 13 in all.
TEST_F(BoardTest, ColourPieceWithANormalPieceClearsThatColourSpecialPiecesIncluded) {
    startGame();
    setCells({{27, "C"}, {28, "5"}, {5, "5"}, {40, "5"}, {62, "5"}, {14, "5h"}});
    ASSERT_TRUE(board().moveAndCheckEliminate(28, 27));
    EXPECT_TRUE(board().getSpecialSwap());
    const std::vector<Sprite_Pos>& targets = board().getEndPosVec();
    std::vector<int> tags;
    for (const Sprite_Pos& t : targets)
        tags.push_back(t.cell.tag);
    EXPECT_EQ(tags, (std::vector<int>{5, 14, 27, 40, 62, 28}))
        << "the colour in tag order, then the colour piece";
    EXPECT_EQ(targets.back().cell.kind, kCellColourPiece);
    ASSERT_EQ(m_recorder.bombs.size(), 1u);
    EXPECT_EQ(m_recorder.bombs[0], "sound/fivebomb.mp3");
    step(15);
    EXPECT_TRUE(m_recorder.scores.empty()) << "nothing is cleared before the lines have gone";
    EXPECT_FALSE(board().getStaticMatrix());
    runUntilStill();
    // The first entry is the one judged here and in the tests below, since pieces falling in may
    // form further lines that score as well.
    ASSERT_FALSE(m_recorder.scores.empty());
    // The five 5s, the colour piece, and the rest of the row piece's row.
    EXPECT_EQ(m_recorder.scores[0].count, 13);
    EXPECT_EQ(m_recorder.scores[0].bonus, 0);
    EXPECT_TRUE(board().getEndPosVec().empty());
}

// The cell moved onto decides what is swept: onto 28 that is row 3 and column 4, 8 + 8 - 1 = 15
// pieces, less one for the stone at 30, which is hit but not counted. Onto 35 it is row 4 and
// column 3, again 15.
TEST_F(BoardTest, TwoLinePiecesSweepTheRowAndColumnOfTheCellMovedOnto) {
    startGame();
    struct Case {
        const char* name;
        int from, to;
        int rowPieceCell, columnPieceCell;
        std::vector<std::pair<int, std::string>> extra;
        int count;
        int stonesLeft;
    };
    const Case cases[] = {
        {"along a row, a stone in the row", 27, 28, 27, 28, {{30, "S2"}}, 14, 1},
        {"along a column", 27, 35, 35, 27, {}, 15, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, std::string>> cells = {{c.from, "5h"}, {c.to, "6v"}};
        cells.insert(cells.end(), c.extra.begin(), c.extra.end());
        setCells(cells);
        ASSERT_TRUE(board().moveAndCheckEliminate(c.from, c.to)) << c.name;
        // The kinds follow the direction of the swap, not the tokens placed. After a swap along a
        // row the start cell shares the target's row and sweeps it, while the target sweeps its
        // column; along a column the roles are exchanged.
        EXPECT_EQ(piece(c.rowPieceCell)->getElimitKind(), kElimitRow) << c.name;
        EXPECT_EQ(piece(c.columnPieceCell)->getElimitKind(), kElimitColumn) << c.name;
        ASSERT_EQ(board().getElimitJewelsInfoMap().size(), 1u);
        EXPECT_EQ(board().getElimitJewelsInfoMap().begin()->first.size(), 16u - c.extra.size())
            << c.name << ": the cell moved onto is named twice, stones are skipped";
        runUntilStill();
        ASSERT_FALSE(m_recorder.scores.empty()) << c.name;
        EXPECT_EQ(m_recorder.scores[0].count, c.count) << c.name;
        EXPECT_EQ(countTokens(boardRows(), "S1"), c.stonesLeft) << c.name << ": the row sweep hits the stone";
        // Without this, scores[0] of the next case would still be the entry of this one.
        m_recorder.clear();
    }
}

// The block reaches two cells each way from the cell moved onto. Around 27 it is whole, 5 x 5 =
// 25; in the corners at 0 and 63 a 3 x 3 part remains, 9. The other piece turns normal, so a
// single block goes off.
TEST_F(BoardTest, TwoAreaPiecesClearTheFiveByFiveBlockClippedToTheBoard) {
    startGame();
    struct Case {
        int from, to, count;
    };
    for (const Case c : {Case{1, 0, 9}, Case{28, 27, 25}, Case{62, 63, 9}}) {
        setCells({{c.from, "5a"}, {c.to, "6a"}});
        ASSERT_TRUE(board().moveAndCheckEliminate(c.from, c.to));
        EXPECT_EQ(piece(c.from)->getElimitKind(), kElimitNormal);
        EXPECT_EQ(piece(c.to)->getElimitKind(), kElimitAreaAndArea);
        runUntilStill();
        ASSERT_FALSE(m_recorder.scores.empty());
        EXPECT_EQ(m_recorder.scores[0].count, c.count) << "moved onto " << c.to;
        m_recorder.clear();
    }
}

// The bands are the row and column of the cell moved onto with their neighbours, and cells in both
// bands count once. Onto 31 that is three rows (24) and two columns (16) less 3 x 2 shared cells,
// 34; onto 28 it is 39; onto corner 0 it is 28.
TEST_F(BoardTest, LinePieceWithAreaPieceClearsThreeRowsAndThreeColumns) {
    startGame();
    struct Case {
        int from, to, count;
    };
    // Next to the right edge the column band is the last two columns; in the middle three rows and columns.
    for (const Case c : {Case{30, 31, 24 + 16 - 6}, Case{27, 28, 24 + 24 - 9}, Case{8, 0, 16 + 16 - 4}}) {
        setCells({{c.from, "5h"}, {c.to, "6a"}});
        ASSERT_TRUE(board().moveAndCheckEliminate(c.from, c.to));
        EXPECT_EQ(piece(c.from)->getElimitKind(), kElimitNormal);
        EXPECT_EQ(piece(c.to)->getElimitKind(), kElimitLineAndArea);
        runUntilStill();
        ASSERT_FALSE(m_recorder.scores.empty());
        EXPECT_EQ(m_recorder.scores[0].count, c.count) << "moved onto " << c.to;
        m_recorder.clear();
    }
}

// The colour piece ends at 28 and the row piece at 27, so the 5s to be turned are 3, 27, 45 and
// 60. Either line kind is accepted for them.
TEST_F(BoardTest, ColourPieceWithALinePieceTurnsTheColourIntoLinePiecesThatDetonateTogether) {
    startGame();
    setCells({{27, "C"}, {28, "5h"}, {3, "5"}, {45, "5"}, {60, "5"}});
    ASSERT_TRUE(board().moveAndCheckEliminate(27, 28));
    EXPECT_TRUE(board().getFiveHorVerSwap());
    step(15);
    EXPECT_FALSE(board().getFiveHorVerSwap());
    EXPECT_FALSE(board().getSpecialSwap());
    for (int tag : {3, 45, 60, 27}) {
        const int kind = piece(tag)->getElimitKind();
        EXPECT_TRUE(kind == kElimitRow || kind == kElimitColumn) << tag;
    }
    EXPECT_EQ(board().getElimitJewelsInfoMap().size(), 5u) << "each line piece alone, and the colour piece";
    // At 60 frames a second 0.6 s is 36 frames: after 35 nothing has been cleared, and the next
    // one sets off all five groups, each with its own score entry.
    step(35);
    EXPECT_TRUE(m_recorder.scores.empty()) << "the new kinds show for 0.6 s";
    step(1);
    EXPECT_EQ(m_recorder.scores.size(), 5u);
    EXPECT_TRUE(board().getElimitJewelsInfoMap().empty());
    runUntilStill();
    EXPECT_EQ(m_recorder.bombs.front(), "sound/fivebomb.mp3");
}

TEST_F(BoardTest, ColourPieceWithAnAreaPieceClearsTwoColours) {
    startGame();
    setCells({{27, "C"}, {28, "5a"}, {3, "5"}, {45, "5"}});
    ASSERT_TRUE(board().moveAndCheckEliminate(28, 27));
    // A copy, because the board's list is emptied during the clearing and the size is needed after
    // it.
    const std::vector<Sprite_Pos> targets = board().getEndPosVec();
    ASSERT_GE(targets.size(), 4u);
    EXPECT_EQ(targets[0].cell.tag, 3);
    EXPECT_EQ(targets[1].cell.tag, 27);
    EXPECT_EQ(targets[2].cell.tag, 45);
    // The list holds the 5s in tag order, then the cells of the second colour, then the colour
    // piece. With just four entries the second colour has no cells, and the loop below does not
    // run.
    const int second = targets.size() > 4 ? targets[3].cell.kind : 0;
    for (std::size_t i = 3; i + 1 < targets.size(); ++i) {
        EXPECT_EQ(targets[i].cell.kind, second);
        EXPECT_NE(second, 5);
    }
    EXPECT_EQ(targets.back().cell.tag, 28);
    runUntilStill();
    ASSERT_FALSE(m_recorder.scores.empty());
    // The score equals the number of targets, so the area piece goes as one of its colour and adds
    // no block.
    EXPECT_EQ(m_recorder.scores[0].count, static_cast<int>(targets.size()));
}

TEST_F(BoardTest, TwoColourPiecesClearTheWholeBoardStonesIncluded) {
    startGame();
    setCells({{27, "C"}, {28, "C"}, {50, "S1"}});
    ASSERT_TRUE(board().moveAndCheckEliminate(27, 28));
    runUntilStill();
    ASSERT_FALSE(m_recorder.scores.empty());
    // All 64 cells less the one stone. The stone has a single hit point left, so it is gone
    // afterwards too.
    EXPECT_EQ(m_recorder.scores[0].count, 63) << "stones never count";
    EXPECT_EQ(countTokens(boardRows(), "S1"), 0);
    EXPECT_EQ(m_recorder.count("sound/fivebomb.mp3"), 1) << "played as an ordinary effect";
    EXPECT_TRUE(std::find(m_recorder.bombs.begin(), m_recorder.bombs.end(), "sound/fivebomb.mp3") ==
                m_recorder.bombs.end());
}

// The area piece slides from 10 down to 2 and completes 0-1-2. Its block is cut by the bottom edge
// to columns 1 to 3 of rows 0 and 1, six cells; cell 0 of the line makes seven.
TEST_F(BoardTest, AnAreaPieceInALineDetonatesItsBlock) {
    startGame();
    setCells({{0, "5"}, {1, "5"}, {10, "5a"}});
    ASSERT_TRUE(swapAndSlide(10, 2));
    ASSERT_EQ(m_recorder.scores.size(), 1u);
    EXPECT_EQ(m_recorder.scores[0].count, 7) << "the line and the 3 x 3 block around the area piece";
    runUntilStill();
}
