// The dialog base: it claims and swallows every touch, so a live layer under it hears none, and it asks to
// close in one frame and is gone in the next.
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/Layer.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Scene.hpp"
#include "frontend/BaseModelDlg.h"

#include <gtest/gtest.h>

namespace {

engine::Director* director() {
    return engine::Director::getInstance();
}

void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
        director()->mainLoop(1.f / 60.f);
    }
}

// Makes the base's close flag settable from a test. Asking only sets the flag; the dialog is taken
// out of the scene when a later frame runs.
class PlainDialog : public BaseModelDlg {
public:
    static PlainDialog* create() { return engine::createAndInit<PlainDialog>(); }
    void askToClose() { closeRequested = true; }
};

class ModalDialogTest : public ::testing::Test {
protected:
    // The director is a singleton, so it is reset both before and after each test to keep scenes
    // and listeners from carrying over.
    void SetUp() override {
        director()->reset();
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        auto* below = engine::Layer::create();
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Counts touches as they begin and claims them, so a rise in heardBelow means that a touch
        // got past whatever lies above this layer.
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++heardBelow;
            return true;
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);
        scene->addChild(below, 0);
        step();
    }
    void TearDown() override { director()->reset(); }
    // Each tap takes a new touch id and ends with that same id, so its two halves belong together.
    void tap(const engine::Point& p) {
        director()->getEventDispatcher()->dispatchTouchBegan(++touch, p);
        director()->getEventDispatcher()->dispatchTouchEnded(touch, p);
    }

    engine::Scene* scene = nullptr;
    int heardBelow = 0;
    int touch = 0;
};

TEST_F(ModalDialogTest, SwallowsEveryTouchWhileOpenAndClosesAtTheNextFrame) {
    // Proves that the listener works; without this the unchanged count under the dialog would
    // prove nothing.
    tap({100.f, 100.f});
    ASSERT_EQ(heardBelow, 1) << "the layer below hears touches with no dialog";

    PlainDialog* dialog = PlainDialog::create();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getOpacity(), 128);
    EXPECT_EQ(dialog->getPressedIndex(), -1);
    scene->addChild(dialog, 2, 50);
    step();
    for (const engine::Point& p :
         {engine::Point(1.f, 1.f), engine::Point(360.f, 640.f), engine::Point(719.f, 1279.f)}) {
        tap(p);
    }
    EXPECT_EQ(heardBelow, 1);

    dialog->askToClose();
    EXPECT_EQ(scene->getChildByTag(50), dialog) << "never removed inside the frame that asks";
    step();
    // The scene owned the dialog, so from here it is looked up by tag and the old pointer is not
    // used.
    EXPECT_EQ(scene->getChildByTag(50), nullptr);
    // The count rises again, so the closed dialog no longer swallows touches.
    tap({100.f, 100.f});
    EXPECT_EQ(heardBelow, 2);
}

} // namespace
