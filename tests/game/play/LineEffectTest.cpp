// The colour piece's fan of lines: geometry per direction, colours, and the hand-over to the board.
#include "BoardText.h"
#include "PlayFixture.h"
#include "board/JewelMatrixOper.h"
#include "engine/Director.hpp"
#include "engine/RecordingRenderer.hpp"
#include "play/DrawLineLayer.h"
#include "play/LineEffectGeometry.h"
#include "play/PlayUI.h"

#include <memory>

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
    // The targets were cleared once, as one group: the four 2s and the colour piece.
    std::vector<std::string> swapGroups;
    for (const std::string& line : m_session->events().take()) {
        if (line.rfind("score 0 ", 0) == 0) {
            swapGroups.push_back(line.substr(0, line.rfind(' ', line.rfind(' ') - 1)));
        }
    }
    EXPECT_EQ(swapGroups, (std::vector<std::string>{"score 0 5 0"}));
}

} // namespace

namespace {

// What one frame of the running scene asks the renderer to draw.
std::vector<engine::RecordingRenderer::Primitive> drawOneFrame() {
    auto renderer = std::make_shared<engine::RecordingRenderer>();
    engine::Director::getInstance()->setRenderer(renderer);
    engine::Director::getInstance()->mainLoop(1.f / 60.f);
    engine::Director::getInstance()->setRenderer(nullptr);
    return renderer->getPrimitives();
}

TEST_F(LineEffectTest, ALineIsTenUnitsWideInItsOwnColourAcrossItsBox) {
    ASSERT_TRUE(m_session->start(1, 5));
    auto* line = DrawLineLayer::createDrawLineLayer({30.f, 0.f}, {0.f, 20.f}, {41, 205, 32});
    ASSERT_NE(line, nullptr);
    line->setContentSize({30.f, 20.f});
    line->setIgnoreAnchorPointForPosition(false);
    line->setAnchorPoint({1.f, 0.f});
    line->setPosition({200.f, 100.f});
    layer()->getBkLayerout()->addChild(line, 100);
    std::vector<engine::RecordingRenderer::Primitive> lines;
    for (const auto& p : drawOneFrame()) {
        if (p.kind == engine::RecordingRenderer::Kind::Line) {
            lines.push_back(p);
        }
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].width, 10.f);
    EXPECT_EQ(lines[0].colour, engine::Colour4(41, 205, 32, 255));
    // The anchor corner (lower right) sits on the origin; the line runs to the upper left corner.
    const engine::Point boardCorner = layer()->getBkLayerout()->convertToWorldSpace({0.f, 0.f});
    const engine::Point from = lines[0].transform.apply(lines[0].from);
    const engine::Point to = lines[0].transform.apply(lines[0].to);
    EXPECT_NEAR(from.x - boardCorner.x, 200.f, 1e-3);
    EXPECT_NEAR(from.y - boardCorner.y, 100.f, 1e-3);
    EXPECT_NEAR(to.x - boardCorner.x, 170.f, 1e-3);
    EXPECT_NEAR(to.y - boardCorner.y, 120.f, 1e-3);
}

TEST_F(LineEffectTest, BackgroundIsCutOpenOverTheBoardWindow) {
    ASSERT_TRUE(m_session->start(1, 5));
    int inverted = 0;
    int plain = 0;
    for (const auto& p : drawOneFrame()) {
        if (p.kind == engine::RecordingRenderer::Kind::BeginClippedContent) {
            (p.inverted ? inverted : plain) += 1;
        }
    }
    EXPECT_EQ(inverted, 1) << "the background outside the window";
    EXPECT_EQ(plain, 1) << "the background behind the pieces, inside the window";
}

} // namespace
