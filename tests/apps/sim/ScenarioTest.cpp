// The scenario language and the runner's contract: what is refused, with which line, and the exit codes.
#include "Scenario.h"

#include "PlayFixture.h"
#include "ScenarioRunner.h"
#include "board/JewelMatrixOper.h"

#include <sstream>

namespace {

// The messages are compared whole, so a change of wording in the parser has to be repeated here.
TEST(ScenarioParse, RefusesMalformedLinesNamingThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"start\njump 3\n", "line 2: unknown command 'jump'"},
        {"mode 4\n", "line 1: mode must be 1, 2 or 3"},
        {"mode x\n", "line 1: mode needs one integer"},
        {"seed 1 2\n", "line 1: seed needs one integer"},
        {"frames -1\n", "line 1: frames must not be negative"},
        {"seconds soon\n", "line 1: seconds needs one non-negative number"},
        {"swap 1\n", "line 1: swap needs two cell indices"},
        {"swap 1 2x\n", "line 1: swap needs two cell indices"},
        {"drag 3 sideways\n", "line 1: drag direction must be left, right, up or down"},
        {"tap\n", "line 1: tap needs one integer"},
        {"print now\n", "line 1: print takes no argument"},
        {"snapshot\n", "line 1: snapshot needs one file name"},
        {"drop gold 10\n", "line 1: drop needs gold, prop or time, a cell index and a value"},
        {"drop silver 10 1\n",
         "line 1: drop: gold is worth 1 to 10, a prop is of kind 0 to 3, time is worth 1 to 5"},
        {"drop gold 10 11\n",
         "line 1: drop: gold is worth 1 to 10, a prop is of kind 0 to 3, time is worth 1 to 5"},
        {"drop prop 10 4\n",
         "line 1: drop: gold is worth 1 to 10, a prop is of kind 0 to 3, time is worth 1 to 5"},
        {"drop time 10 0\n",
         "line 1: drop: gold is worth 1 to 10, a prop is of kind 0 to 3, time is worth 1 to 5"},
        {"# comment\n\nboard\n1 2 .\nend\n", "line 4: bad cell token '.'"},
        {"board\n1 7\nend\n", "line 2: bad cell token '7'"},
        {"board\n1h S4\nend\n", "line 2: bad cell token 'S4'"},
        {"board\nend\n", "line 2: board without rows"},
        {"start\nboard\n1 2 3\n", "line 2: board without end"},
        {"wait-net now\n", "line 1: wait-net takes no argument"},
        {"type\n", "line 1: type needs one word"},
        {"type two words\n", "line 1: type needs one word"},
    };
    for (const auto& [text, error] : cases) {
        const ScenarioParseResult parsed = parseScenario(text);
        EXPECT_FALSE(parsed.ok) << text;
        EXPECT_EQ(parsed.error, error) << text;
    }
}

TEST(ScenarioParse, ReadsEveryCommandWithItsLine) {
    // The text has 15 lines but gives 11 commands: the blank line gives none, and the four lines
    // from "board" to "end" make one. The comment after "mode 2" is dropped.
    const ScenarioParseResult parsed =
        parseScenario("mode 2   # Explore Earth\nseed 99\nstart\n\nboard\n1 2h 3v\n"
                      "4a C S3\nend\nswap 1 2\ntap 5\ndrag 7 up\nframes 3\n"
                      "seconds 1.5\nprint\nsnapshot out.png\n");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    using Kind = ScenarioCommand::Kind;
    // Stops the test on a wrong count, since the checks below index up to 10.
    ASSERT_EQ(parsed.commands.size(), 11u);
    EXPECT_EQ(parsed.commands[0].kind, Kind::Mode);
    EXPECT_EQ(parsed.commands[0].number, 2);
    EXPECT_EQ(parsed.commands[1].number, 99);
    EXPECT_EQ(parsed.commands[3].kind, Kind::Board);
    EXPECT_EQ(parsed.commands[3].line, 5);
    // Cells are kept as the words that were written, row by row.
    EXPECT_EQ(parsed.commands[3].rows,
              (std::vector<std::vector<std::string>>{{"1", "2h", "3v"}, {"4a", "C", "S3"}}));
    EXPECT_EQ(parsed.commands[4].kind, Kind::Swap);
    EXPECT_EQ(parsed.commands[4].number, 1);
    EXPECT_EQ(parsed.commands[4].second, 2);
    EXPECT_EQ(parsed.commands[4].line, 9);
    EXPECT_EQ(parsed.commands[6].direction, "up");
    EXPECT_DOUBLE_EQ(parsed.commands[8].seconds, 1.5);
    EXPECT_EQ(parsed.commands[10].file, "out.png");
}

// Runs scenario texts on the session of the play fixture. Each call makes a new runner but keeps
// the session, so a test can start a game, tamper with its board and then run more commands on it.
class ScenarioRunnerTest : public PlayTest {
protected:
    int run(const std::string& text) {
        const ScenarioParseResult parsed = parseScenario(text);
        // Runner tests need text that parses, so that a failing exit code comes from the runner
        // and not from the parser.
        EXPECT_TRUE(parsed.ok) << parsed.error;
        ScenarioRunner runner(*m_session, m_out);
        const int code = runner.run(parsed.commands);
        m_error = runner.error();
        return code;
    }
    // Output gathers over all runs of a test and is not cleared between them, while the error is
    // replaced by each run.
    std::ostringstream m_out;
    std::string m_error;
};

TEST_F(ScenarioRunnerTest, GivesUpOnABoardThatNeverRests) {
    ASSERT_EQ(run("start\n"), ScenarioRunner::kOk);
    // Marks the board as moving by hand although nothing moves, so waiting for it to rest can only
    // end at the limit.
    board()->setStaticMatrix(false);
    EXPECT_EQ(run("tap 9\nprint\n"), ScenarioRunner::kNotStill);
    EXPECT_EQ(m_error, "line 1: the board did not come to rest within 120 s");
    EXPECT_EQ(m_out.str(), "") << "nothing after the failing command runs";
}

TEST_F(ScenarioRunnerTest, StopsWhenTheBoardAtRestBreaksItsRules) {
    ASSERT_EQ(run("start\n"), ScenarioRunner::kOk);
    // Damages one cell behind the game's back while the board stays at rest, so the single frame
    // below is enough for the runner's check to find it.
    board()->getJewelMatrix()[5].tag = 7;
    EXPECT_EQ(run("frames 1\nprint\n"), ScenarioRunner::kBrokenBoard);
    EXPECT_EQ(m_error, "line 1: the board at rest breaks its rules: cell 5: its tag field holds 7");
    EXPECT_EQ(m_out.str(), "") << "nothing after the failing command runs";
}

TEST_F(ScenarioRunnerTest, BoardOfTheWrongShapeLeavesTheGameAsItWas) {
    ASSERT_EQ(run("mode 2\nstart\n"), ScenarioRunner::kOk);
    // In the printed layout, index 4 is the first row after the "board" line, so it serves as a
    // sample of the cells before the refused command.
    const std::string before = m_session->describe()[4];
    // The text itself is well formed and parses. Only the runner can refuse it, because the number
    // of rows needed depends on the game in play: two are given where this mode needs 10.
    EXPECT_EQ(run("board\n1 2 3 4 5 6 1 2\n1 2 3 4 5 6 1 2\nend\n"), ScenarioRunner::kMalformed);
    EXPECT_EQ(m_error, "line 1: board needs 10 rows, got 2");
    EXPECT_EQ(m_session->describe()[4], before);
}

TEST_F(ScenarioRunnerTest, PrintShowsStateThenTheEventsSinceTheLastPrint) {
    // Nothing happens between the two prints, so the state has to repeat while the events must
    // not.
    ASSERT_EQ(run("seed 3\nstart\nprint\nprint\n"), ScenarioRunner::kOk);
    std::istringstream lines(m_out.str());
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);) {
        out.push_back(line);
    }
    // Each print: 13 lines of the play scene, the events, then the scene, its dialogs and the counters.
    ASSERT_EQ(out.size(), 2u * 13u + 2u + 2u * 3u);
    // The first print takes 13 + 2 + 3 = 18 lines, indices 0 to 17, and the second 13 + 3 = 16,
    // indices 18 to 33. ASSERT on the total of 34 keeps the indexing below in range.
    EXPECT_EQ(out[0], "score 0 best 0 still 1 over 0 depth 0");
    EXPECT_EQ(out[1], "counters 0 0 0 0");
    EXPECT_EQ(out[2], "mode 1 step 0 pusher - clock -");
    EXPECT_EQ(out[3], "board");
    // With "board" at 3 and "end" at 12, the eight board rows are at 4 to 11; their cells are not
    // compared.
    EXPECT_EQ(out[12], "end");
    EXPECT_EQ(out[13], "sound sound/rearrange.mp3");
    EXPECT_EQ(out[14], "music 3");
    EXPECT_EQ(out[15], "scene PlayUI");
    EXPECT_EQ(out[16], "dialogs -");
    // Only the start of the counters line is checked, so the test does not depend on the amounts.
    EXPECT_EQ(out[17].rfind("gold ", 0), 0u);
    EXPECT_EQ(out[18], out[0]);
    // 18 + 12 = 30 is the "end" of the second print. The scene line follows at once, where the
    // first print had its sound and music.
    EXPECT_EQ(out[30], "end");
    EXPECT_EQ(out[31], "scene PlayUI") << "the second print has no events left";
}

} // namespace
