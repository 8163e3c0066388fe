// Props on the board: what each one clears, scores and counts, its sound, animation and analytics, the stone
// cases, the reshuffle, and the props the board refuses.

#include "BoardFixture.h"
#include "board/JewelKinds.h"
#include "board/JewelSprite.h"
#include "board/MySprite.h"
#include "engine/Director.hpp"
#include "engine/RefPtr.hpp"
#include "engine/TextureCache.hpp"
#include "modes/ExploreEarth.h"
#include "persistence/PropKinds.h"

#include <algorithm>
#include <set>

namespace {

constexpr int kCells = 64;

// Event and label are joined into one string so that a whole sequence can be compared at once.
// Events with a duration are dropped and cannot be checked through this recorder.
struct AnalyticsRecorder : Analytics {
    std::vector<std::string> events; // "EVENT LABEL"
    void onEvent(const std::string& event, const std::string& label) override {
        events.push_back(event + " " + label);
    }
    void onEventDuration(const std::string&, const std::string&, long) override {}
};

// The cells of row `row` and of column `column` of the 8 x 8 board.
std::set<int> rowCells(int row) {
    std::set<int> cells;
    for (int c = 0; c < 8; ++c)
        cells.insert(row * 8 + c);
    return cells;
}

std::set<int> columnCells(int column) {
    std::set<int> cells;
    for (int r = 0; r < 8; ++r)
        cells.insert(r * 8 + column);
    return cells;
}

// Row and column are limited separately, which keeps the block from wrapping round an edge: tag 27
// (row 3, column 3) gives nine cells from 18 to 36, and tag 0 gives 0, 1, 8 and 9 but not 7.
std::set<int> blockAround(int tag) {
    std::set<int> cells;
    for (int r = tag / 8 - 1; r <= tag / 8 + 1; ++r)
        for (int c = tag % 8 - 1; c <= tag % 8 + 1; ++c)
            if (r >= 0 && r < 8 && c >= 0 && c < 8)
                cells.insert(r * 8 + c);
    return cells;
}

// The first set is taken by value, so the union is built in a copy. Cells in both sets stay
// single: row 3 with column 3 is 8 + 8 - 1 = 15 cells.
std::set<int> unite(std::set<int> a, const std::set<int>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

} // namespace

class BoardPropTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The prop animations' frames are assets the fixture does not draw.
        engine::Director::getInstance()->getTextureCache()->setMissingImagePlaceholder(true);
        // The services keep a plain pointer to a member of this fixture, so TearDown has to clear
        // it before the fixture is destroyed.
        playServices().analytics = &m_analytics;
    }
    void TearDown() override {
        playServices().analytics = nullptr;
        BoardTest::TearDown();
    }
    // The size comes from the board and not from kCells, so the walk also fits a board that is not
    // 8 x 8.
    std::set<int> emptyCellsNow() {
        std::set<int> cells;
        for (int tag = 0; tag < board().getRow() * board().getCol(); ++tag)
            if (cellAt(tag).kind == kCellEmpty)
                cells.insert(tag);
        return cells;
    }
    // Animated sprites on the play layer that were not there before.
    std::vector<engine::Node*> newLayerChildren(const std::vector<engine::Node*>& before) {
        // The earlier children are only compared by address. The cast leaves out other nodes that
        // may join the layer at the same time.
        std::vector<engine::Node*> added;
        for (engine::Node* child : layer().getChildren())
            if (dynamic_cast<MySprite*>(child) != nullptr &&
                std::find(before.begin(), before.end(), child) == before.end())
                added.push_back(child);
        return added;
    }

    AnalyticsRecorder m_analytics;
};

TEST_F(BoardPropTest, HammerBombAndCrossBombClearTheirCellsAsAGroupOfOne) {
    startGame();
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> cells;
        int kind;
        int tag;
        std::set<int> cleared;
        const char* sound;
        const char* label;
    };
    // In the cell tokens a digit is the colour, and h, v and a after it make a row, column or area
    // piece; C is a colour piece. A row or column piece hit by a prop adds its own line to what
    // the prop clears: the bomb on the row piece takes 8 + 9 - 3 = 14 cells, the three shared ones
    // counted once. The area piece adds nothing to the bomb's block.
    const Case cases[] = {
        {"hammer on a normal piece", {}, 0, 27, {27}, "sound/hammer.wav", "cuizi"},
        {"hammer on a row piece", {{27, "5h"}}, 0, 27, rowCells(3), "sound/hammer.wav", "cuizi"},
        {"bomb on a normal piece", {}, 1, 27, blockAround(27), "sound/rowcolbom.mp3", "zhadan"},
        {"bomb on an area piece", {{27, "5a"}}, 1, 27, blockAround(27), "sound/rowcolbom.mp3", "zhadan"},
        {"bomb on a row piece",
         {{27, "5h"}},
         1,
         27,
         unite(rowCells(3), blockAround(27)),
         "sound/rowcolbom.mp3",
         "zhadan"},
        {"bomb on a column piece",
         {{27, "5v"}},
         1,
         27,
         unite(columnCells(3), blockAround(27)),
         "sound/rowcolbom.mp3",
         "zhadan"},
        {"bomb on a colour piece clears no colour",
         {{27, "C"}, {0, "5"}, {63, "5"}},
         1,
         27,
         blockAround(27),
         "sound/rowcolbom.mp3",
         "zhadan"},
        {"bomb in a corner", {}, 1, 0, blockAround(0), "sound/rowcolbom.mp3", "zhadan"},
        {"cross bomb", {}, 2, 27, unite(rowCells(3), columnCells(3)), "sound/cross.wav", "shizizha"},
    };
    for (const Case& c : cases) {
        setCells(c.cells);
        // The counter runs on from case to case, so it is read before the prop and only the growth
        // is checked.
        const int counted = board().getLessTotalElimit();
        // The recorder is cleared at the end of each case, but the analytics are kept apart from
        // it and need their own clearing.
        m_analytics.events.clear();
        ASSERT_TRUE(board().propChangeAndOperator(c.tag, c.kind)) << c.name;
        EXPECT_TRUE(board().getPropOperated()) << c.name;
        EXPECT_FALSE(board().getStaticMatrix()) << c.name;
        EXPECT_TRUE(board().getElimitJewelsInfoMap().empty()) << c.name;
        EXPECT_EQ(emptyCellsNow(), c.cleared) << c.name;
        ASSERT_FALSE(m_recorder.bombs.empty()) << c.name;
        // The prop's own sound has to come first; sounds of the pieces it sets off may follow it.
        EXPECT_EQ(m_recorder.bombs[0], c.sound) << c.name;
        EXPECT_EQ(m_analytics.events, std::vector<std::string>{std::string("ItemUse ") + c.label}) << c.name;

        const int removed = static_cast<int>(c.cleared.size());
        // One prop makes one score report, however many cells it clears, at 20 points a cell: 20
        // for a hammered plain piece, 80 for the bomb in the corner and 300 for the cross bomb.
        ASSERT_EQ(m_recorder.scores.size(), 1u) << c.name;
        EXPECT_EQ(m_recorder.scores[0].groupElimit, 0) << c.name;
        EXPECT_EQ(m_recorder.scores[0].count, removed) << c.name;
        EXPECT_EQ(m_recorder.scores[0].bonus, 0) << c.name;
        EXPECT_EQ(m_recorder.scores[0].points, 20 * removed) << c.name;
        EXPECT_EQ(board().getLessTotalElimit(), counted + removed) << c.name;

        // The refill waits 0.3 s for the prop to show.
        step(17);
        EXPECT_EQ(emptyCellsNow(), c.cleared) << c.name << ": nothing falls before 0.3 s";
        // At 60 frames a second, 17 frames are about 0.28 s and 20 frames about 0.33 s, so the two
        // checks stand on either side of the delay.
        step(3);
        EXPECT_TRUE(emptyCellsNow().empty()) << c.name << ": the refill has run";
        // The refill may form new lines that score by themselves. They have to finish before the
        // recorder is cleared, or their reports would show up in the next case.
        runUntilStill();
        m_recorder.clear();
    }
}

TEST_F(BoardPropTest, TheHammerAndTheBombShowAnAnimationOverTheCellThatGoesWhenItEnds) {
    startGame();
    struct Case {
        const char* name;
        int kind;
        bool animated;
        engine::Point offset;
        int frames; // the animation's length
    };
    // The lengths are in frames: 18 is 0.3 s and 30 is 0.5 s.
    const Case cases[] = {
        {"hammer", 0, true, {45.f, 45.f}, 18},
        {"bomb", 1, true, {20.f, 0.f}, 30},
        {"cross bomb", 2, false, {}, 0},
        {"reshuffle", 3, false, {}, 0},
    };
    for (const Case& c : cases) {
        setCells({});
        // The position is read before the prop is used, because the hammer and the bomb take the
        // piece at 27 off the grid. It is converted because the animation is a child of the play
        // layer and not of the board.
        const engine::Point expected = board().toPlayLayer(piece(27)->getPosition()) + c.offset;
        const std::vector<engine::Node*> before = layer().getChildren();
        ASSERT_TRUE(board().propChangeAndOperator(27, c.kind)) << c.name;
        const std::vector<engine::Node*> added = newLayerChildren(before);
        if (!c.animated) {
            EXPECT_TRUE(added.empty()) << c.name;
            // The board has to come to rest here too, since the continue skips the wait at the end
            // of the loop.
            runUntilStill();
            continue;
        }
        ASSERT_EQ(added.size(), 1u) << c.name;
        EXPECT_EQ(added[0]->getLocalZOrder(), 4) << c.name;
        EXPECT_FLOAT_EQ(added[0]->getPosition().x, expected.x) << c.name;
        EXPECT_FLOAT_EQ(added[0]->getPosition().y, expected.y) << c.name;
        // The two checks fall two frames before and two frames after the end, so the test does not
        // depend on the exact frame of removal.
        step(c.frames - 2);
        EXPECT_EQ(newLayerChildren(before).size(), 1u) << c.name << ": still playing";
        step(4);
        EXPECT_TRUE(newLayerChildren(before).empty()) << c.name << ": removed at its end";
        runUntilStill();
    }
}

TEST_F(BoardPropTest, AHammerOnAStoneThatSurvivesLeavesTheBoardStillAndTheNextSwapComesToRest) {
    startGame();
    // A vertical line 3-11-19 is one swap away (27 to 19); a stone with two hit points stands at 45.
    setCells({{3, "5"}, {11, "5"}, {27, "5"}, {45, "S2"}});
    ASSERT_TRUE(board().propChangeAndOperator(45, kPropHammer));
    EXPECT_TRUE(board().getStaticMatrix()) << "nothing falls, so the board is still at once";
    EXPECT_EQ(token(45), "S1");
    EXPECT_TRUE(emptyCellsNow().empty());
    EXPECT_TRUE(m_recorder.scores.empty());
    EXPECT_EQ(board().getLessTotalElimit(), 0);
    EXPECT_FALSE(board().getPause());
    EXPECT_TRUE(board().getElimitJewelsInfoMap().empty());

    // A swap made at once must not share its refill with anything the hammer left behind.
    ASSERT_TRUE(swapAndSlide(27, 19));
    runUntilStill();
    EXPECT_TRUE(board().getFallDownTags().empty());
    EXPECT_TRUE(emptyCellsNow().empty());
    ASSERT_FALSE(m_recorder.scores.empty());
    // The line is 3, 11 and 19. A count other than 3 in the first report would mean that something
    // besides the swap's line was scored.
    EXPECT_EQ(m_recorder.scores[0].count, 3);
}

TEST_F(BoardPropTest, AStoneHitByAPropScoresNothingAndBreaksOnItsLastHitPoint) {
    startGame();
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> cells;
        int kind;
        std::set<int> cleared;
        bool stillAtOnce;
    };
    // These are nine stones with two hit points each. One bomb takes a point from each and clears
    // none, so this case has no empty cell to refill.
    std::vector<std::pair<int, std::string>> stoneBlock;
    for (const int tag : blockAround(27))
        stoneBlock.push_back({tag, "S2"});
    const Case cases[] = {
        {"hammer breaks a one-point stone", {{27, "S1"}}, 0, {27}, false},
        {"cross bomb on a stone sweeps its row and column",
         {{27, "S1"}},
         2,
         unite(rowCells(3), columnCells(3)),
         false},
        {"bomb on a stone clears the block", {{27, "S1"}}, 1, blockAround(27), false},
        // Every stone survives: nothing would ever land to end a refill.
        {"bomb on a block of two-point stones", stoneBlock, 1, {}, true},
    };
    for (const Case& c : cases) {
        setCells(c.cells);
        // With a stone as the target the whole prop goes unscored: the cross bomb clears 15 cells
        // here, yet this counter must stay where it was.
        const int counted = board().getLessTotalElimit();
        ASSERT_TRUE(board().propChangeAndOperator(27, c.kind)) << c.name;
        EXPECT_EQ(emptyCellsNow(), c.cleared) << c.name;
        EXPECT_TRUE(m_recorder.scores.empty()) << c.name;
        EXPECT_EQ(board().getLessTotalElimit(), counted) << c.name << ": the counters do not grow";
        // The board is still at once only where no cell was cleared. In the other cases it stays
        // in motion until the refill has landed.
        EXPECT_EQ(board().getStaticMatrix(), c.stillAtOnce) << c.name;
        if (c.stillAtOnce) {
            for (const int tag : blockAround(27)) {
                EXPECT_EQ(token(tag), "S1") << c.name << " at " << tag;
            }
        }
        runUntilStill();
        EXPECT_TRUE(emptyCellsNow().empty()) << c.name;
        // A prop's own report has group number 0, as the test of the three clearing props checks,
        // so a first report above 0 can only come from a line formed later.
        EXPECT_TRUE(m_recorder.scores.empty() || m_recorder.scores[0].groupElimit > 0)
            << c.name << ": only a cascade after the refill may score";
        m_recorder.clear();
    }
}

TEST_F(BoardPropTest, TheReshuffleDrawsThePlainPiecesAgainAndKeepsTheRest) {
    startGame();
    setCells({{0, "S2"}, {9, "5h"}, {18, "5v"}, {27, "5a"}, {36, "C"}});
    // Holding references keeps the replaced sprites alive. Without them a new sprite could be
    // given the address of a freed one, and the comparison below would take it for the old piece.
    std::vector<engine::RefPtr<JewelSprite>> before;
    for (int tag = 0; tag < kCells; ++tag)
        before.emplace_back(piece(tag));
    // Cell 0 holds a stone, and it is left alone: the reshuffle works on the whole board and not
    // on the cell it is given.
    ASSERT_TRUE(board().propChangeAndOperator(0, kPropReshuffle));
    EXPECT_TRUE(board().getStaticMatrix());
    EXPECT_TRUE(board().getPropOperated());
    EXPECT_TRUE(m_recorder.scores.empty());
    EXPECT_EQ(m_recorder.bombs, std::vector<std::string>{"sound/rearrange.mp3"});
    EXPECT_EQ(m_analytics.events, std::vector<std::string>{"ItemUse chongpai"});
    EXPECT_FALSE(board().isGameOver());
    for (int tag = 0; tag < kCells; ++tag) {
        const bool kept = tag == 0 || tag == 9 || tag == 18 || tag == 27 || tag == 36;
        // Identity is compared and not kind, because a newly drawn piece may happen to have the
        // same colour as the one it replaced.
        EXPECT_EQ(piece(tag) == before[static_cast<std::size_t>(tag)].get(), kept) << tag;
    }
    runUntilStill();
    EXPECT_TRUE(board().getFallDownTags().empty()) << "no refill";
}

TEST_F(BoardPropTest, ThePropsTheBoardRefuseChangeNothing) {
    startGame();
    setCells({});
    // The hole serves twice: it is the target of the last case, and it would be filled if a
    // refused prop started a refill.
    emptyCells({20});
    struct Case {
        const char* name;
        int tag;
        int kind;
    };
    // The accepted kinds are 0 to 3 and the cells 0 to 63, so -1, 4 and 64 lie just outside. The
    // board is not reset between cases, since a refusal has to leave it as it was.
    const Case cases[] = {
        {"kind below 0", 27, -1},          {"kind above 3", 27, 4}, {"cell below 0", -1, 0},
        {"cell off the board", kCells, 1}, {"empty cell", 20, 2},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(board().propChangeAndOperator(c.tag, c.kind)) << c.name;
        EXPECT_TRUE(board().getStaticMatrix()) << c.name;
        EXPECT_FALSE(board().getPropOperated()) << c.name;
        EXPECT_TRUE(m_recorder.bombs.empty()) << c.name;
        EXPECT_TRUE(m_analytics.events.empty()) << c.name;
        EXPECT_EQ(emptyCellsNow(), std::set<int>{20}) << c.name;
    }
}

TEST_F(BoardPropTest, InExploreEarthAPropsSettleNeverBringsTheEveryEighthSwapRow) {
    startGame(2);
    // Stones with three hit points keep every bottom row supplied; a colour piece keeps a move.
    std::vector<std::pair<int, std::string>> cells = {{50, "C"}, {40, "S3"}};
    for (const int tag : {8, 17, 26, 35})
        cells.push_back({tag, "S3"});
    struct Case {
        const char* name;
        int tag;
        int kind;
        bool settled; // the prop ended in a settle of the board, which consumes the mark
    };
    const Case cases[] = {
        {"hammer on a piece", 60, 0, true},
        // These come to rest without a settle: the mark waits for the next one.
        {"hammer on a stone that survives", 40, 0, false},
        {"reshuffle", 0, 3, false},
    };
    auto& explore = static_cast<ExploreEarth&>(board());
    for (const Case& c : cases) {
        setCells(cells);
        // Eight steps make the extra row due at the next settle, so its absence below comes from
        // the prop mark and not from the step count.
        board().setStep(8);
        ASSERT_TRUE(board().propChangeAndOperator(c.tag, c.kind)) << c.name;
        runUntilStill();
        // A settle uses the mark up. The two props that end without one leave it set, ready to
        // hold the row back when the board settles next.
        EXPECT_EQ(board().getPropOperated(), !c.settled) << c.name;
        EXPECT_EQ(explore.getPusherRow(), 4) << c.name;
        EXPECT_NE(cellAt(0).kind, kCellStone) << c.name << ": no row came in from below";
        // A mark left by an unsettled case is lifted by hand, or it would carry over into the next
        // case and into the check without a prop at the end.
        explore.setPropOperated(false);
    }
    // Without a prop the same settle brings the row.
    setCells(cells);
    board().setStep(8);
    // No swap or prop starts this settle, so the test takes the board out of its still state and
    // calls the settle itself. The pusher row going from 4 to 5 shows that the checks in the loop
    // could have failed.
    board().setStaticMatrix(false);
    board().noJewelsElimit();
    runUntilStill();
    EXPECT_EQ(explore.getPusherRow(), 5);
}
