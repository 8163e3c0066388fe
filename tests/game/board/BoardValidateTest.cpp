// The board's at-rest rules: a sound board passes (every runUntilStill of the board tests checks that), and
// each way of breaking them is named.

#include "BoardFixture.h"
#include "board/JewelKinds.h"
#include "board/JewelSprite.h"
#include "modes/DeadRock.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Breaks one at-rest rule at a time on a sound board and looks for the matching complaint among
// the texts validate() returns. The search is by substring, since a complaint may say more than
// the table quotes and one break may raise several. The last test leaves the fixture aside and
// checks that an index off the board ends the process.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const std::string& problem : problems) {
        if (problem.find(text) != std::string::npos)
            return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& problem : problems)
        all += problem + "\n";
    return all;
}

} // namespace

TEST_F(BoardTest, ABoardAtRestThatBreaksItsRulesSaysWhichRuleAndWhere) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> cells;
        // Run only after the layout is laid. The lambdas look their cells up at that moment, so
        // the table can be built before any game has started.
        std::function<void()> breakIt;
        const char* expected;
    };
    // Several expected texts quote kinds of the fixture's background, such as kind 3 in cell 6 or
    // colour 2 in cell 1, so a change to that background changes them too.
    const Case cases[] = {
        {"a tag field that is not the cell's index",
         {},
         [this] { cellAt(5).tag = 7; },
         "cell 5: its tag field holds 7"},
        {"an empty cell that points at a piece",
         {},
         [this] { cellAt(4).kind = kCellEmpty; },
         "cell 4: empty, yet it points at a piece"},
        {"a filled cell without a piece",
         {},
         [this] { cellAt(6).sprite = nullptr; },
         "cell 6: kind 3 without a piece"},
        {"a stone cell holding a piece",
         {},
         [this] { cellAt(3).kind = kCellStone; },
         "cell 3: a stone cell holding a piece"},
        {"a stone in a colour cell",
         {{2, "S2"}},
         [this] { cellAt(2).kind = 3; },
         "cell 2: a stone in a cell of kind 3"},
        {"a piece whose colour is not its cell's",
         {},
         [this] { cellAt(1).kind = 4; },
         "cell 1: kind 4, its piece's colour 2"},
        {"a piece left with a detonating state",
         {},
         [this] { piece(9)->setElimitKind(kElimitCross); },
         "cell 9: kind 4, its piece in state 14"},
        {"a colour piece that lost its state",
         {{12, "C"}},
         [this] { piece(12)->setElimitKind(kElimitNormal); },
         "cell 12: kind 9, its piece in state 0"},
        {"a piece in two cells",
         {},
         [this] { cellAt(10).sprite = piece(11); },
         "its piece is in another cell too"},
        {"a piece on the board layer in no cell",
         {},
         [this] { board().setMatrixEmptyByTag(20); },
         ") is in no cell"},
        {"a group still waiting to be cleared",
         {},
         [this] { board().addElimitGroup({cellAt(0)}, kElimitNormal); },
         "1 groups still wait to be cleared"},
    };
    for (const Case& c : cases) {
        startGame(1);
        setCells(c.cells);
        // Without this check a complaint could stem from the layout and not from the break.
        ASSERT_TRUE(board().validate().empty()) << c.name << ": sound before it is broken";
        c.breakIt();
        const std::vector<std::string> problems = board().validate();
        EXPECT_TRUE(mentions(problems, c.expected)) << c.name << ", got:\n" << joined(problems);
        // Each case on a game of its own.
        TearDown();
        // GoogleTest calls these two only around the whole test. The pair here ends one case's
        // game and opens the next, and the last SetUp is matched by the framework's own TearDown.
        SetUp();
    }
}

TEST(BoardMisuseDeathTest, ACellOffTheBoardStopsTheProgramWhereTheTestsRun) {
    // In this style the child process starts the test program afresh and runs up to the death
    // statement, instead of going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DeadRock board;
    // Indexes on an 8 by 8 board end at 63, so 64 is the first one outside. The call runs in the
    // child, whose error output must contain the given text.
    EXPECT_DEATH(board.setMatrixEmptyByTag(64), "isOnBoard");
}
