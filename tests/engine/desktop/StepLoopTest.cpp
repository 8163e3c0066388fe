#include "engine/desktop/StepLoop.hpp"

#include "engine/Director.hpp"
#include "engine/RecordingRenderer.hpp"
#include "engine/Scene.hpp"

#include <gtest/gtest.h>
#include <memory>

using namespace engine;
using namespace engine::desktop;
using std::chrono::milliseconds;

namespace {

// A scene that counts its logic steps, drawn by a renderer that counts its frames.
class StepLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director* director = Director::getInstance();
        director->reset();
        director->setRenderer(m_renderer);
        Scene* scene = Scene::create();
        scene->schedule([this](float) { ++m_steps; }, "count");
        director->runWithScene(scene);
        m_clock.start(milliseconds(0));
    }
    void TearDown() override { Director::getInstance()->reset(); }

    std::shared_ptr<RecordingRenderer> m_renderer = std::make_shared<RecordingRenderer>();
    FixedStepClock m_clock{60, 4};
    int m_steps = 0;
};

TEST_F(StepLoopTest, ABatchOfStepsIsDrawnOnce) {
    EXPECT_EQ(runDueSteps(m_clock, milliseconds(10), nullptr), 0);
    EXPECT_EQ(m_renderer->getFramesBegun(), 0) << "no step due: nothing drawn";
    EXPECT_EQ(runDueSteps(m_clock, milliseconds(51), nullptr), 3);
    EXPECT_EQ(m_steps, 3);
    EXPECT_EQ(m_renderer->getFramesBegun(), 1);
}

TEST_F(StepLoopTest, AStopAskedForDuringAStepEndsTheBatchThere) {
    // A stall owes the whole cap; the step that asks to stop is the last one run, and it is drawn.
    const int ran = runDueSteps(m_clock, milliseconds(500), nullptr, [this] { return m_steps < 2; });
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(m_steps, 2);
    EXPECT_EQ(m_renderer->getFramesBegun(), 1);
}

} // namespace
