// Swaps: the illegal swap that slides back, swaps that make lines, the orientation of a four's piece, and
// the scores of a swap and of the cascade it starts.

#include "BoardFixture.h"
#include "board/JewelSprite.h"

namespace {

// Lays out small boards, swaps two cells through moveAndCheckEliminate and checks what the board
// has done at exact frames. The verdict and the groups are known at once, while scores come only
// when the fifteen-frame slide has ended. Scores and sounds are read from the fixture's recorder,
// and the waiting groups are flattened to cell indexes and a kind so that they compare with plain
// literals. Later tests skip the swap and call the cascade scan or the kind choice directly, where
// the layer's drag flag decides between row and column pieces.
std::vector<std::pair<std::vector<int>, int>> groupsOf(JewelMatrixOper& board) {
    std::vector<std::pair<std::vector<int>, int>> groups;
    for (const auto& [list, kind] : board.getElimitJewelsInfoMap()) {
        std::vector<int> tags;
        for (const _jewel_sprite_info& c : list)
            tags.push_back(c.tag);
        groups.emplace_back(tags, kind);
    }
    return groups;
}

} // namespace

TEST_F(BoardTest, AnIllegalSwapSlidesThereAndBackThenPlaysTheFailureSoundOnce) {
    startGame();
    setCells({});
    JewelSprite* p = piece(27);
    JewelSprite* q = piece(28);
    const engine::Point posP = p->getPosition();
    const engine::Point posQ = q->getPosition();
    EXPECT_FALSE(board().moveAndCheckEliminate(27, 28));
    EXPECT_EQ(piece(27), p) << "the cells are exchanged back at once";
    EXPECT_EQ(piece(28), q);
    EXPECT_FALSE(cellAt(27).moving);
    EXPECT_FALSE(board().getStaticMatrix());
    // The cells already hold their old pieces, so only the sprites travel now: fifteen frames
    // there and fifteen back. Stepping 15, 14 and 1 pins the return to frame 30 exactly, with the
    // board still busy at frame 29.
    step(15);
    EXPECT_EQ(p->getPosition(), posQ);
    EXPECT_EQ(q->getPosition(), posP);
    step(14);
    EXPECT_FALSE(board().getStaticMatrix());
    EXPECT_EQ(m_recorder.count("sound/failmove.wav"), 0);
    step(1);
    EXPECT_TRUE(board().getStaticMatrix());
    EXPECT_EQ(p->getPosition(), posP);
    EXPECT_EQ(q->getPosition(), posQ);
    EXPECT_EQ(board().getMoveDone(), 0);
    // The sound's own frame is left open: it is absent after 29 frames, and the long wait shows
    // that it is not repeated.
    step(60);
    EXPECT_EQ(m_recorder.count("sound/failmove.wav"), 1);
    EXPECT_TRUE(m_recorder.scores.empty());
}

TEST_F(BoardTest, SwapsWithoutALineOrCombinationAreIllegal) {
    startGame();
    // Special pieces with a normal piece only count when they make a line.
    const std::vector<std::pair<int, std::string>> cases[] = {
        {{27, "5a"}}, {{27, "5h"}}, {{27, "6v"}}, {{27, "5a"}, {28, "6"}}, {{27, "5h"}, {35, "6"}}};
    for (const auto& cells : cases) {
        setCells(cells);
        // A case that places two pieces swaps them with each other, which for 27 and 35 is a
        // vertical swap; the others swap with the right neighbour, 28.
        const int to = cells.size() > 1 ? cells[1].first : 28;
        EXPECT_FALSE(board().moveAndCheckEliminate(27, to)) << cells[0].second;
        step(30);
        EXPECT_TRUE(board().getStaticMatrix());
        EXPECT_EQ(boardRows(), layout(cells));
    }
}

TEST_F(BoardTest, ALineMadeBySwapScoresSixty) {
    startGame();
    // Cell 10 is column 2 of the second row on a board eight wide, so moving it to cell 2
    // completes the row 0, 1, 2.
    setCells({{0, "5"}, {1, "5"}, {10, "5"}});
    EXPECT_TRUE(board().moveAndCheckEliminate(10, 2));
    EXPECT_EQ(groupsOf(board()), (std::vector<std::pair<std::vector<int>, int>>{{{2, 1, 0}, 13}}))
        << "a group from the swap starts with the swapped cell";
    EXPECT_TRUE(cellAt(2).moving);
    EXPECT_TRUE(cellAt(10).moving);
    // Fourteen frames and then one more show that the score falls on the last frame of the slide,
    // not before.
    step(14);
    EXPECT_TRUE(m_recorder.scores.empty());
    step(1);
    ASSERT_EQ(m_recorder.scores.size(), 1u);
    const BoardRecorder::Score s = m_recorder.scores[0];
    EXPECT_EQ(s.groupElimit, 0);
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.bonus, 0);
    EXPECT_EQ(s.kind, 5);
    // With depth 0, three pieces and no bonus this is (0 * 5 + 20) * 3 + 0 = 60.
    EXPECT_EQ(s.points, 60);
    EXPECT_FALSE(board().getFallDownTags().empty()) << "a plain line refills at once";
    runUntilStill();
}

TEST_F(BoardTest, ASwapMakingLinesThroughBothCellsStoresTwoGroups) {
    startGame();
    setCells({{0, "5"}, {1, "5"}, {2, "6"}, {8, "6"}, {9, "6"}, {10, "5"}});
    // The exchange turns 5 5 6 over 6 6 5 into two full lines, and the group of the cell moved
    // onto is stored and scored first.
    EXPECT_TRUE(board().moveAndCheckEliminate(10, 2));
    EXPECT_EQ(groupsOf(board()),
              (std::vector<std::pair<std::vector<int>, int>>{{{2, 1, 0}, 13}, {{10, 9, 8}, 13}}));
    step(15);
    ASSERT_EQ(m_recorder.scores.size(), 2u);
    EXPECT_EQ(m_recorder.scores[0].kind, 5);
    EXPECT_EQ(m_recorder.scores[1].kind, 6);
    EXPECT_EQ(m_recorder.scores[1].points, 60);
}

TEST_F(BoardTest, TheCascadeAfterASwapScoresOneStepHigher) {
    startGame();
    // Clearing 5 5 5 lets 6 6 fall next to the 6 that stays: a second line, one cascade step deeper.
    setCells({{0, "5"}, {1, "5"}, {2, "6"}, {3, "6"}, {9, "6"}, {10, "5"}});
    // After the swap cells 0 to 2 hold 5 and cells 3, 9 and 10 hold 6. Once the fives are gone,
    // the sixes of 9 and 10 drop to 1 and 2 beside cell 3, and that line scores (1 * 5 + 20) * 3 =
    // 75.
    ASSERT_TRUE(board().moveAndCheckEliminate(10, 2));
    runUntilStill();
    ASSERT_GE(m_recorder.scores.size(), 2u);
    EXPECT_EQ(m_recorder.scores[0].points, 60);
    bool cascade = false;
    // Refilled pieces may make lines of their own, so the expected cascade is searched for instead
    // of taken from a fixed position, and each score is held to the formula.
    for (const BoardRecorder::Score& s : m_recorder.scores) {
        EXPECT_EQ(s.points, (s.groupElimit * 5 + 20) * s.count + s.bonus);
        if (s.groupElimit == 1 && s.kind == 6 && s.count == 3) {
            EXPECT_EQ(s.points, 75);
            cascade = true;
        }
    }
    EXPECT_TRUE(cascade);
    EXPECT_EQ(board().getGroupElimit(), 0) << "the depth restarts when the board is still";
    EXPECT_FALSE(layer().getHorizion()) << "every cascade scan resets the drag direction";
}

TEST_F(BoardTest, AFourMadeBySwapFollowsTheDragDirection) {
    startGame();
    for (const bool horizontal : {true, false}) {
        setCells({{0, "5"}, {1, "5"}, {3, "5"}, {10, "5"}});
        // The swap from 10 to 2 is vertical in both passes, so a different piece can only come
        // from this flag. It is set again in each pass because cascade scans clear it.
        layer().setHorizion(horizontal);
        ASSERT_TRUE(swapAndSlide(10, 2));
        EXPECT_EQ(token(2), horizontal ? "5h" : "5v") << "the piece is made on the cell moved onto";
        ASSERT_EQ(m_recorder.scores.size(), 1u);
        EXPECT_EQ(m_recorder.scores[0].count, 4);
        EXPECT_EQ(m_recorder.scores[0].bonus, 50);
        EXPECT_EQ(m_recorder.scores[0].points, 130);
        EXPECT_EQ(m_recorder.count("sound/compose.wav"), 1);
        runUntilStill();
        m_recorder.clear();
    }
}

TEST_F(BoardTest, AFourFoundByTheCascadeScanMakesAColumnPiece) {
    startGame();
    struct Case {
        int movingTag; // -1: no cell moved
        int kept;
    };
    // Without a moved cell the new piece lands on the first cell of the line; with cell 2 flagged
    // as moving it lands there.
    for (const Case c : {Case{-1, 0}, Case{2, 2}}) {
        setCells({{0, "5"}, {1, "5"}, {2, "5"}, {3, "5"}});
        if (c.movingTag >= 0)
            cellAt(c.movingTag).moving = true;
        // Set to true on purpose: a column piece then proves that the scan cleared the flag before
        // it chose the kind.
        layer().setHorizion(true);
        board().setStaticMatrix(false);
        board().scanJewelMatrix();
        EXPECT_FALSE(layer().getHorizion());
        EXPECT_EQ(token(c.kept), "5v") << "kept cell " << c.kept;
        ASSERT_EQ(m_recorder.scores.size(), 1u);
        EXPECT_EQ(m_recorder.scores[0].groupElimit, 1);
        runUntilStill();
        m_recorder.clear();
    }
}

TEST_F(BoardTest, EliminationKindFollowsTheLineCounts) {
    startGame();
    struct Case {
        int h, v;
        bool horizontal;
        int kind;
    };
    // A count of five or more wins over everything, so 3,5 gives 9. Two fours follow the flag (11
    // or 12), while a three crossing a three or a four gives 10 whatever the flag says.
    const Case cases[] = {
        {1, 1, true, 0},   {2, 2, true, 0},  {3, 1, true, 13},  {1, 3, false, 13},
        {2, 3, true, 13},  {3, 3, true, 10}, {3, 4, true, 10},  {4, 3, false, 10},
        {4, 1, true, 11},  {1, 4, true, 11}, {4, 1, false, 12}, {4, 4, true, 11},
        {4, 4, false, 12}, {5, 1, true, 9},  {1, 6, false, 9},  {3, 5, true, 9},
    };
    for (const Case& c : cases) {
        layer().setHorizion(c.horizontal);
        EXPECT_EQ(board().getEliminateType(c.h, c.v), c.kind) << c.h << "," << c.v << " " << c.horizontal;
    }
}
