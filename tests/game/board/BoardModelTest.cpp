// The board's grid rules without pieces: filling constraints, neighbours, the order of waiting groups and
// the line searches and scans, on grids whose cells hold only kinds.

#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "modes/DeadRock.h"
#include "modes/ExploreEarth.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A Dead Rock grid from rows of one character per cell, top row first. A digit is that kind; '.' is a
// background kind of 1 to 4 chosen so that the background itself never lines up three (colours 5 and 6
// are free for the shapes under test).
std::unique_ptr<DeadRock> kindGrid(const std::vector<std::string>& rows) {
    auto board = std::make_unique<DeadRock>();
    const int n = board->getRow();
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < board->getCol(); ++c) {
            // Row 0 of the board is its bottom row while the strings list the top row first, so
            // the index is turned round: with 8 rows, r = 0 reads rows[7] and r = 7 reads rows[0].
            const char ch = rows[static_cast<std::size_t>(n - 1 - r)][static_cast<std::size_t>(c)];
            _jewel_sprite_info& cell = board->getJewelMatrix()[r * board->getCol() + c];
            // Along a row the background steps through 1, 2, 3, 4, and from one row to the next it
            // shifts by two, so two background neighbours are never equal: row 0 begins 1, 2, 3, 4
            // and row 1 begins 3, 4, 1, 2. A digit is stored as it is, which lets the cases put 0
            // and 8 in the grid for stones and empty cells.
            cell.kind = ch == '.' ? (c + 2 * r) % 4 + 1 : ch - '0';
            // The tag is the cell's own index. The searches hand back copies of cells, and the
            // tests tell from the tag alone which cell a copy came from.
            cell.tag = r * board->getCol() + c;
        }
    }
    return board;
}

// The order of the list is kept, so comparing the result also checks the order in which a search
// gathered its cells.
std::vector<int> tagsOf(const std::vector<_jewel_sprite_info>& list) {
    std::vector<int> tags;
    for (const _jewel_sprite_info& c : list)
        tags.push_back(c.tag);
    return tags;
}

// Kind 1, no movement and no sprite are fillers. The tests that use these lists vary the tags, and
// one of them sets the moving mark afterwards.
std::vector<_jewel_sprite_info> cellsWithTags(const std::vector<int>& tags) {
    std::vector<_jewel_sprite_info> cells;
    for (int t : tags)
        cells.push_back({1, t, false, nullptr});
    return cells;
}

// The order matters because a line touching a claimed cell is dropped: fives claim first, then
// crossings, then fours, then threes, so a shorter scan cannot take cells out of a longer shape.
void runAllScans(JewelMatrixOper& board) {
    board.scanFiveElimit();
    board.scanThreeAndThreeElimit();
    board.scanFourElimit();
    board.scanThreeElimit();
}

} // namespace

TEST(BoardModel, ModeConstructorsSetTheirGridAndThresholds) {
    DeadRock dead;
    ExploreEarth explore;
    EXPECT_EQ(dead.getRow() * dead.getCol(), 64);
    EXPECT_EQ(dead.getCaterogyID(), 1);
    EXPECT_EQ(dead.getAppearStone(), 6);
    EXPECT_EQ(dead.getJewelSize(), engine::Size(85.f, 86.f));
    EXPECT_EQ(dead.getErrorPos(), engine::Point(7.f, 5.f));
    EXPECT_EQ(explore.getRow(), 10);
    EXPECT_EQ(explore.getCol(), 9);
    EXPECT_EQ(explore.getJewelSize(), engine::Size(78.f, 84.f));
    EXPECT_EQ(explore.getErrorPos(), engine::Point(0.f, -5.f));
    EXPECT_FLOAT_EQ(explore.getJewelScale(), 0.96f);
    EXPECT_EQ(explore.getHurdleID(), 1);
    // The 90 cells are the 10 rows times 9 columns checked above, and a new grid has to start with
    // each of them empty.
    for (int t = 0; t < 90; ++t)
        EXPECT_EQ(explore.getJewelMatrix()[t].kind, kCellEmpty);
}

TEST(BoardModel, IsLeftDonwNewRefusesOnlyWhenBothDistancesMatch) {
    struct Case {
        const char* name;
        int tag;
        std::vector<std::pair<int, int>> filled; // tag, kind
        int kind;
        bool accepted;
    };
    // With 8 columns, tag 17 looks at 16 and 9 (distance one) and at 15 and 1 (distance two). A
    // match at each distance is enough to refuse, in whichever direction: the first case has kind
    // 3 at 16 and at 1, which is no line. The look back goes by index and not by row, so tag 8 is
    // refused for 7 and 6, the end of the row before.
    const Case cases[] = {
        {"one before and two below, no line", 17, {{16, 3}, {1, 3}, {9, 1}, {15, 2}}, 3, false},
        {"row end before column 0", 8, {{7, 2}, {6, 2}}, 2, false},
        {"two straight below", 16, {{8, 4}, {0, 4}, {15, 1}, {14, 2}}, 4, false},
        {"two straight before", 2, {{1, 5}, {0, 5}}, 5, false},
        {"one below and two before", 18, {{10, 6}, {16, 6}, {17, 1}, {2, 2}}, 6, false},
        {"only distance one matches", 17, {{16, 3}, {15, 1}, {9, 2}, {1, 4}}, 3, true},
        {"only distance two matches", 17, {{16, 1}, {15, 3}, {9, 2}, {1, 3}}, 3, true},
        {"first cell", 0, {}, 1, true},
    };
    for (const Case& c : cases) {
        // Each case gets a new board, so kinds placed by one case cannot count as matches in the
        // next.
        DeadRock board;
        for (auto [tag, kind] : c.filled)
            board.getJewelMatrix()[tag].kind = kind;
        EXPECT_EQ(board.isLeftDonwNew(c.tag, c.kind), c.accepted) << c.name;
    }
}

TEST(BoardModel, NeighboursStayInsideTheirRowAndBoard) {
    DeadRock board;
    EXPECT_FALSE(board.isArroundTag(7, 8)) << "end of a row and start of the next";
    EXPECT_TRUE(board.isArroundTag(3, 11)) << "one column count apart";
    EXPECT_TRUE(board.isArroundTag(12, 11));
    EXPECT_FALSE(board.isArroundTag(0, 9));
    EXPECT_FALSE(board.isArroundTag(63, 64));

    struct Case {
        bool horizontal;
        int tag, dir;
        bool found;
        int out;
    };
    // A direction above 0 means the next cell and 0 or below means the previous one; the size of
    // the number does not matter, as 9 with -3 gives 8 and 3 with 2 gives 11. The output is
    // written even when the answer is false: tag 8 looking back gives 7, a cell of another row,
    // and tag 60 looking up gives 68, off the board. A caller must test the result before using
    // the output as an index.
    const Case cases[] = {
        {true, 0, -1, false, -1},  {true, 8, 0, false, 7},  {true, 7, 1, false, 8},
        {true, 9, 1, true, 10},    {true, 9, -3, true, 8},  {false, 3, -1, false, -5},
        {false, 60, 1, false, 68}, {false, 3, 2, true, 11}, {false, 11, 0, true, 3},
    };
    for (const Case& c : cases) {
        // This start value is no possible neighbour, so a call that left the output untouched
        // would fail the comparison below.
        int out = 12345;
        const bool found =
            c.horizontal ? board.getHorizionTag(c.tag, out, c.dir) : board.getVerticalTag(c.tag, out, c.dir);
        EXPECT_EQ(found, c.found) << c.tag << " dir " << c.dir;
        EXPECT_EQ(out, c.out) << c.tag << " dir " << c.dir;
    }
}

TEST(BoardModel, SwapJewelPosExchangesRecordsAndKeepsEachCellsIndex) {
    DeadRock board;
    board.setMatrixValue(5, 3, nullptr);
    board.getJewelMatrix()[5].moving = true;
    board.setMatrixValue(13, 6, nullptr);
    // Kind and moving mark travel with the record, while the tag belongs to the place: after the
    // swap cell 5 holds kind 6 and is at rest, but still has tag 5. Code that finds a cell by its
    // tag depends on this.
    board.swapJewelPos(5, 13);
    EXPECT_EQ(board.getJewelMatrix()[5].kind, 6);
    EXPECT_FALSE(board.getJewelMatrix()[5].moving);
    EXPECT_EQ(board.getJewelMatrix()[5].tag, 5);
    EXPECT_EQ(board.getJewelMatrix()[13].kind, 3);
    EXPECT_TRUE(board.getJewelMatrix()[13].moving);
    EXPECT_EQ(board.getJewelMatrix()[13].tag, 13);

    // Emptying a cell also sets its tag to 0, so the tag of an empty cell does not tell where it
    // stands.
    board.setMatrixEmptyByTag(13);
    EXPECT_EQ(board.getJewelMatrix()[13].kind, kCellEmpty);
    EXPECT_EQ(board.getJewelMatrix()[13].tag, 0);
    EXPECT_FALSE(board.getJewelMatrix()[13].moving);
}

TEST(BoardModel, WaitingGroupsAreOrderedByTheTagsOfTheirCells) {
    struct Case {
        std::vector<int> a, b;
        bool aFirst;
    };
    // The first differing tag decides, compared as a number: {3, 9} comes before {4, 0}, and {10,
    // 2} comes after {9, 30}. When one list is the beginning of the other, the shorter comes
    // first. Equal lists are not less than each other, which an ordered map needs in order to
    // treat them as one key.
    const Case cases[] = {
        {{3, 4, 5}, {3, 4, 6}, true}, {{3, 9}, {4, 0}, true},    {{3, 4}, {3, 4, 5}, true},
        {{3, 4, 5}, {3, 4}, false},   {{10, 2}, {9, 30}, false}, {{7}, {7}, false},
    };
    ElimitGroupLess less;
    for (const Case& c : cases)
        EXPECT_EQ(less(cellsWithTags(c.a), cellsWithTags(c.b)), c.aFirst) << c.a[0] << " vs " << c.b[0];

    DeadRock board;
    board.addElimitGroup(cellsWithTags({20, 21, 22}), kElimitThree);
    board.addElimitGroup(cellsWithTags({4, 12, 20}), kElimitThree);
    board.addElimitGroup(cellsWithTags({4, 5, 6, 7}), kElimitColumn);
    board.addElimitGroup(cellsWithTags({20, 21, 22}), kElimitColour); // an equal key changes nothing
    // Walking the map gives its sorted order and not the order of insertion: the group starting at
    // 20 went in first and comes out last.
    std::vector<std::vector<int>> order;
    for (const auto& [group, kind] : board.getElimitJewelsInfoMap())
        order.push_back(tagsOf(group));
    EXPECT_EQ(order, (std::vector<std::vector<int>>{{4, 5, 6, 7}, {4, 12, 20}, {20, 21, 22}}));
    // The last group is {20, 21, 22}. It still has 13, the value of its first insertion, so the
    // later insertion with another kind did not overwrite it.
    EXPECT_EQ(board.getElimitJewelsInfoMap().rbegin()->second, 13);
    // Tag 12 is the middle cell of {4, 12, 20}, so the lookup has to go through whole groups and
    // not just their first cells. Tag 13 is in no group.
    EXPECT_TRUE(board.checkTagInElimitMap(12));
    EXPECT_FALSE(board.checkTagInElimitMap(13));
}

TEST(BoardModel, LineSearchTakesBackALoneNeighbourAndDropsClaimedLines) {
    auto board = kindGrid({
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "55.66.6.",
    });
    // The caller puts the start cell in the list and counts it as 1 before the search, which then
    // adds the neighbours of the same kind on both sides.
    std::vector<_jewel_sprite_info> list{board->getJewelMatrix()[0]};
    int count = 1;
    board->cmpHorizon(list, 0, count);
    // The count and the list differ on purpose: cell 1 was counted, giving 2, but taken back from
    // the list because a pair is no line. The count is therefore not the list's length.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(tagsOf(list), std::vector<int>{0});

    // 3, 4 and a 6 two places away: still only a pair.
    list = {board->getJewelMatrix()[4]};
    count = 1;
    board->cmpHorizon(list, 4, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(tagsOf(list), std::vector<int>{4});

    // A line touching a claimed cell is dropped whole, the cells gathered before the call included.
    board->getJewelMatrix()[5].kind = 6;
    // With cell 5 changed, cells 3 to 6 are a run of four sixes, long enough to be a line. The
    // claim on cell 6 alone is what spoils it.
    board->addElimitGroup(cellsWithTags({6}), kElimitNormal);
    // Cell 40 stands for a cell gathered by an earlier search. It is not part of the run and still
    // has to go when the run is dropped.
    list = {board->getJewelMatrix()[40], board->getJewelMatrix()[3]};
    count = 1;
    board->cmpHorizon(list, 3, count);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(list.empty());
}

TEST(BoardModel, ScansClaimFivesThenCrossingsThenFoursThenThrees) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::pair<std::vector<int>, int>> groups; // tags in order, kind
    };
    // The last string is row 0, so the two upper sixes of the T in column 2 are tags 10 and 18.
    // The expected kinds are 9 for five or more in a line, 10 for a crossing of two lines and 13
    // for a plain three. A crossing lists its horizontal line first and then the rest of the
    // vertical one, with the shared cell once: 0, 1, 2, 8, 16.
    const Case cases[] = {
        {"a horizontal six is one colour piece group",
         {"........", "........", "........", "........", "........", "........", "........", "666666.5"},
         {{{0, 1, 2, 3, 4, 5}, 9}}},
        {"an L of two threes sharing a corner",
         {"........", "........", "........", "........", "........", "5.......", "5.......", "555....."},
         {{{0, 1, 2, 8, 16}, 10}}},
        {"a T of a four and a three",
         {"........", "........", "........", "........", "........", "..6.....", "..6.....", "6666...."},
         {{{0, 1, 2, 3, 10, 18}, 10}}},
        {"a four sharing a cell with a vertical five is dropped",
         {"........", "........", "........", "...5....", "...5....", "...5....", "...5....", "5555...."},
         {{{3, 11, 19, 27, 35}, 9}}},
        {"a vertical three starts at its bottom cell",
         {"........", "........", "........", "........", ".6......", ".6......", ".6......", "........"},
         {{{9, 17, 25}, 13}}},
        {"two separate threes",
         {"........", "........", "........", "........", "........", "........", ".....555", "666....."},
         {{{0, 1, 2}, 13}, {{13, 14, 15}, 13}}},
        {"three in index order across a row's end are no line",
         {"........", "........", "........", "........", "........", "........", "5.......", "......55"},
         {}},
        {"lines along the right and top edges",
         {"...6...5", "...6...5", "...6...5", "........", "........", "........", "........", "........"},
         {{{43, 51, 59}, 13}, {{47, 55, 63}, 13}}},
        {"stones and empty cells never line up",
         {"........", "........", "........", "........", "........", "........", "000.....", "888....."},
         {}},
        {"a five and an L at once",
         {"........", "........", "........", "5.......", "5.......", "555.....", "........", "55555..."},
         {{{0, 1, 2, 3, 4}, 9}, {{16, 17, 18, 24, 32}, 10}}},
        {"a three across beside a three down",
         {"........", "........", "........", "........", "........", ".......5", ".......5", ".666...5"},
         {{{1, 2, 3}, 13}, {{7, 15, 23}, 13}}},
    };
    for (const Case& c : cases) {
        // Every scan on its own marking, and the four on one marking as the cascade runs them.
        for (const bool together : {false, true}) {
            // The grid is built again for each way of scanning, because groups claimed in the
            // first run would block the same lines in the second.
            auto board = kindGrid(c.rows);
            if (together)
                board->scanAllElimit();
            else
                runAllScans(*board);
            // The groups are compared as a sequence, so a case has to list them in the map's
            // order, by the tags of their cells.
            std::vector<std::pair<std::vector<int>, int>> found;
            for (const auto& [group, kind] : board->getElimitJewelsInfoMap())
                found.emplace_back(tagsOf(group), kind);
            EXPECT_EQ(found, c.groups) << c.name << (together ? ", all at once" : ", one by one");
        }
    }
}

TEST(BoardModel, FormsLineSeesThreeInARowOrColumnAndNothingAcrossTheirEnds) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<int> inLine; // the tags in a line; every other cell is in none
    };
    // In the case with two columns, the lower one is tags 0, 8 and 16 and the upper one, in column
    // 6 of rows 5 to 7, is 46, 54 and 62. The case with gaps has fives at 0, 1, 3 and 16, so cell
    // 0 has a partner in both directions but no run of three.
    const Case cases[] = {
        {"a three at the left end, each cell of it",
         {"........", "........", "........", "........", "........", "........", "........", "555....."},
         {0, 1, 2}},
        {"a three at the right end",
         {"........", "........", "........", "........", "........", "........", "........", ".....666"},
         {5, 6, 7}},
        {"three in index order across a row's end",
         {"........", "........", "........", "........", "........", "........", "5.......", "......55"},
         {}},
        {"a column at the bottom and one at the top",
         {"......6.", "......6.", "......6.", "........", "........", "5.......", "5.......", "5......."},
         {0, 8, 16, 46, 54, 62}},
        {"pairs with a gap",
         {"........", "........", "........", "........", "........", "5.......", "........", "55.5...."},
         {}},
        {"stones and empty cells",
         {"........", "........", "........", "........", "........", "........", "000.....", "888....."},
         {}},
    };
    for (const Case& c : cases) {
        auto board = kindGrid(c.rows);
        // All 64 cells are asked, so a cell wrongly reported as part of a line fails as surely as
        // a missed one.
        for (int tag = 0; tag < 64; ++tag) {
            const bool expected = std::find(c.inLine.begin(), c.inLine.end(), tag) != c.inLine.end();
            EXPECT_EQ(board->formsLine(tag), expected) << c.name << ", tag " << tag;
        }
    }
}

TEST(BoardModel, KeptCellIsAMovingCellAndNoneWhenNothingMoved) {
    DeadRock board;
    std::vector<_jewel_sprite_info> list = cellsWithTags({1, 2, 3, 4});
    // The number drawn here is what seed 7 gives first. After seeding again and making the call,
    // the same number must come next, which shows that the call did not advance the shared
    // generator.
    srand48(7);
    const long next = lrand48();
    srand48(7);
    EXPECT_EQ(board.getMoveStatueInVector(list), -1);
    EXPECT_EQ(lrand48(), next) << "no random number is drawn when no cell moved";

    list[1].moving = true;
    list[3].moving = true;
    // The result is an index into the list and not a tag: the moving cells at indices 1 and 3 have
    // tags 2 and 4. The choice is random, so 19 seeds are tried to give a wrong pick a chance to
    // show.
    for (long seed = 1; seed < 20; ++seed) {
        srand48(seed);
        const int kept = board.getMoveStatueInVector(list);
        EXPECT_TRUE(kept == 1 || kept == 3) << kept;
    }
}
