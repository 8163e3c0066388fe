/*
 * Makes requests of the director, steps frames by hand and checks the state before and after,
 * covering scene changes, queued functions, stopping, drawing and the application's life cycle.
 * Scene changes and queued functions wait for a later mainLoop call, so a test that skipped step()
 * would still see the old state. Scenes write their stage hooks to a log in the fixture, and the
 * order of its entries shows how the hooks of two scenes interleave. The director is a singleton,
 * which the base fixture resets before and after a test.
 */
#include "EngineTest.hpp"
#include "engine/Actions.hpp"
#include "engine/Application.hpp"
#include "engine/ApplicationDelegate.hpp"
#include "engine/AutoreleasePool.hpp"
#include "engine/RecordingRenderer.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace engine::test {
namespace {

// A scene that logs its stage hooks.
class LoggedScene : public Scene {
public:
    // The name and the log are set before init() and before the scene can enter the stage, because
    // both hooks use m_log without a null check.
    static LoggedScene* create(std::string name, std::vector<std::string>* log) {
        auto* scene = new LoggedScene();
        scene->m_name = std::move(name);
        scene->m_log = log;
        return autoreleaseIfOk(scene, scene->init());
    }
    // Logs after the base call, whereas onExit logs before it, so both entries are written while
    // the base class has the scene on stage.
    void onEnter() override {
        Scene::onEnter();
        m_log->push_back(m_name + " enter");
    }
    void onExit() override {
        m_log->push_back(m_name + " exit");
        Scene::onExit();
    }

private:
    std::string m_name;
    std::vector<std::string>* m_log = nullptr;
};

class DirectorFrames : public EngineTest {
protected:
    std::vector<std::string> log; // outlives the scenes, which leave the stage in TearDown
};

// The request alone changes nothing: the old scene still runs and no hook has fired. The count
// stays at 1 because the new scene takes the old one's place instead of covering it.
TEST_F(DirectorFrames, ReplacementTakesEffectAtTheStartOfTheNextFrame) {
    auto* director = Director::getInstance();
    Scene* start = scene();
    auto* next = LoggedScene::create("next", &log);
    director->replaceScene(next);
    EXPECT_EQ(director->getRunningScene(), start);
    EXPECT_TRUE(log.empty());
    step();
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_EQ(log, std::vector<std::string>{"next enter"});
    EXPECT_EQ(director->getSceneCount(), 1u);
}

// A covered scene leaves the stage but is kept, so "start enter" appears a second time after the
// pop. Each request gets its own step() so that it has taken effect before the next is made.
TEST_F(DirectorFrames, PushedSceneCoversAndPopReturnsAndEntersAgain) {
    auto* director = Director::getInstance();
    director->replaceScene(LoggedScene::create("start", &log));
    step();
    director->pushScene(LoggedScene::create("more", &log));
    step();
    EXPECT_EQ(director->getSceneCount(), 2u);
    director->popScene();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"start enter", "start exit", "more enter", "more exit",
                                             "start enter"}));
    EXPECT_EQ(director->getSceneCount(), 1u);
}

TEST_F(DirectorFrames, ReplacedSceneIsCleanedUpAndReleased) {
    // This reference keeps the old scene, and through it the child, alive for the checks after the
    // replacement. A final count of 1 shows that the director has let go of its own.
    RefPtr<Scene> old(scene());
    Node* child = Node::create();
    old->addChild(child);
    // A repeating action never ends by itself, so a count of zero after the step can only come
    // from clean-up.
    child->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    Director::getInstance()->replaceScene(Scene::create());
    step();
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(old->getReferenceCount(), 1u) << "only the test holds it now";
}

// Ending is spread over two frames here: after the first there is no running scene, and isEnded()
// is checked after the second.
TEST_F(DirectorFrames, PoppingTheLastSceneEndsTheDirector) {
    auto* director = Director::getInstance();
    director->popScene();
    step();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    step();
    EXPECT_TRUE(director->isEnded());
}

TEST_F(DirectorFrames, FunctionsQueuedFromOtherThreadsRunInOrderAtTheNextFrame) {
    std::vector<int> ran;
    // The vector needs no lock, since the queued functions fill it during step() on the test's own
    // thread. The index is captured by value because the worker's loop is over by the time they
    // run.
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            Director::getInstance()->performFunctionInMainThread([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    step();
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
}

// A function queued while stopped is held back, not lost: the count is 0 after 30 stopped frames
// and 1 once animation starts again. The move covers 60 units in a second, so the 30 running
// frames give 30 and the stopped ones add nothing.
TEST_F(DirectorFrames, StoppedAnimationRunsNothingButDrainsThePool) {
    auto* director = Director::getInstance();
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(MoveBy::create(1, Point(60, 0)));
    int queued = 0;
    director->stopAnimation();
    director->performFunctionInMainThread([&] { ++queued; });
    Node::create(); // autoreleased
    step(30);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);
    director->startAnimation();
    step(30);
    EXPECT_EQ(queued, 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.f);
}

TEST_F(DirectorFrames, TheCanvasIsTheDesignSizeWithExactFit) {
    auto* director = Director::getInstance();
    EXPECT_EQ(director->getVisibleSize(), Size(720, 1280));
    View* view = View::create("test", Size(360, 640));
    // The frame is half the design size, so one frame unit is 720 / 360 = 2 design units. The y
    // axis flips as well: frame y 640 becomes 1280 - 640 * 2 = 0.
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::ExactFit);
    director->setView(view);
    EXPECT_EQ(director->getVisibleOrigin(), Point::ZERO);
    EXPECT_EQ(director->getWinSize(), Size(720, 1280));
    // A click at the window's top left is the canvas's top left; the bottom right is (720, 0).
    EXPECT_EQ(view->convertFrameToDesign(Point(0, 0)), Point(0, 1280));
    EXPECT_EQ(view->convertFrameToDesign(Point(360, 640)), Point(720, 0));
}

TEST_F(DirectorFrames, DrawsTheRunningSceneWhenARendererIsSet) {
    auto renderer = std::make_shared<RecordingRenderer>();
    // This frame runs with no renderer set, so it is not among the three counted below.
    step();
    Director::getInstance()->setRenderer(renderer);
    step(3);
    EXPECT_EQ(renderer->getFramesBegun(), 3);
    EXPECT_EQ(renderer->getFramesEnded(), 3);
}

class RecordingDelegate : public ApplicationDelegate {
public:
    std::vector<std::string> calls;
    bool applicationDidFinishLaunching() override {
        calls.push_back("launched");
        Director::getInstance()->runWithScene(Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground");
        Director::getInstance()->startAnimation();
    }
    void applicationWillTerminate() override { calls.push_back("terminate"); }
};

TEST_F(DirectorFrames, ApplicationForwardsTheLifeCycleOnce) {
    RecordingDelegate delegate;
    Application& app = Application::getInstance();
    app.setDelegate(&delegate);
    EXPECT_TRUE(app.launch());
    app.enterBackground();
    // The repeated call must not reach the delegate, which is why "background" stands once in the
    // expected list.
    app.enterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    app.enterForeground();
    app.terminate();
    // The delegate is a local while the application is a singleton, so the pointer is taken back
    // before the delegate goes out of scope. It also sets up the last check, that launch() fails
    // without a delegate.
    app.setDelegate(nullptr);
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"launched", "background", "foreground", "terminate"}));
    EXPECT_FALSE(app.launch());
}

} // namespace
} // namespace engine::test
