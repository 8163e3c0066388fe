// The colour piece's fan of lines: geometry per direction, colours, and the hand-over to the board.
#include "BoardText.h"
#include "PlayFixture.h"
#include "board/JewelMatrixOper.h"
#include "play/DrawLineLayer.h"
#include "play/LineEffectGeometry.h"
#include "play/PlayUI.h"

namespace {

TEST(LineEffectGeometryTable, AnchorCornerSitsOnTheOriginAndTheLineRunsToTheTarget) {
    struct Case {
        engine::Point d;
        engine::Point anchor, size, start, end;
    };
    const Case cases[] = {
        {{30, 20}, {0, 0}, {30, 20}, {0, 0}, {30, 20}},   // up right
        {{30, 0}, {0, 0}, {30, 10}, {0, 0}, {30, 10}},    // straight right: ends 10 above
        {{-30, 20}, {1, 0}, {30, 20}, {30, 0}, {0, 20}},  // up left
        {{0, 20}, {1, 0}, {10, 20}, {10, 0}, {0, 20}},    // straight up
        {{-30, -20}, {1, 1}, {30, 20}, {30, 20}, {0, 0}}, // down left
        {{-30, 0}, {1, 1}, {30, 10}, {30, 10}, {0, 0}},   // straight left
        {{30, -20}, {0, 1}, {30, 20}, {0, 20}, {30, 0}},  // down right
        {{0, -20}, {0, 1}, {10, 20}, {0, 20}, {10, 0}},   // straight down: ends 10 to the right
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},         // the origin itself
    };
    for (const Case& c : cases) {
        const LineEffectGeometry g = lineEffectGeometry(c.d);
        SCOPED_TRACE(std::to_string(c.d.x) + "," + std::to_string(c.d.y));
        EXPECT_EQ(g.anchor, c.anchor);
        EXPECT_EQ(g.size, engine::Size(c.size.x, c.size.y));
        EXPECT_EQ(g.start, c.start);
        EXPECT_EQ(g.end, c.end);
    }
}

TEST(LineEffectGeometryTable, ColourByTargetKind) {
    EXPECT_EQ(lineEffectColour(1), engine::Colour(255, 255, 255));
    EXPECT_EQ(lineEffectColour(2), engine::Colour(41, 205, 32));
    EXPECT_EQ(lineEffectColour(3), engine::Colour(255, 187, 229));
    EXPECT_EQ(lineEffectColour(4), engine::Colour(88, 175, 225));
    EXPECT_EQ(lineEffectColour(5), engine::Colour(254, 248, 42));
    EXPECT_EQ(lineEffectColour(6), engine::Colour(252, 50, 48));
    EXPECT_EQ(lineEffectColour(7), engine::Colour(253, 82, 0));
    EXPECT_EQ(lineEffectColour(9), engine::Colour(255, 255, 255));
}

class LineEffectTest : public PlayTest {
protected:
    int lineCount() {
        int n = 0;
        for (engine::Node* child : layer()->getBkLayerout()->getChildren()) {
            n += dynamic_cast<DrawLineLayer*>(child) != nullptr;
        }
        return n;
    }
};

// Colour piece at the bottom left swapped with the 2 beside it: four 2s on the board, so four lines to the
// 2s and none to the colour piece itself.
TEST_F(LineEffectTest, OneLinePerTargetThenTheBoardClearsThem) {
    ASSERT_TRUE(m_session->start(1, 5));
    const std::vector<std::vector<std::string>> rows = {
        {"1", "3", "4", "5", "6", "1", "3", "4"}, {"3", "4", "5", "6", "1", "3", "4", "5"},
        {"4", "5", "6", "1", "3", "4", "5", "6"}, {"5", "6", "1", "3", "4", "5", "2", "1"},
        {"6", "1", "3", "4", "5", "6", "1", "3"}, {"1", "3", "4", "2", "6", "1", "3", "4"},
        {"3", "4", "5", "6", "1", "3", "4", "5"}, {"C", "2", "6", "1", "3", "4", "2", "6"},
    };
    ASSERT_EQ(replaceBoard(*board(), rows), "");
    ASSERT_TRUE(m_session->runUntilStill());
    m_session->swap(0, 1);
    step(15); // the colour piece slides in 0.25 s
    EXPECT_EQ(lineCount(), 4);
    EXPECT_EQ(board()->getJewelMatrix()[6].kind, 2) << "nothing is cleared while the lines show";
    step(36); // 0.4 s wait, 0.1 s growth, 0.1 s hold
    EXPECT_EQ(lineCount(), 0);
    EXPECT_TRUE(board()->getEndPosVec().empty()) << "the last line handed the targets to the board";
    ASSERT_TRUE(m_session->runUntilStill());
}

} // namespace
