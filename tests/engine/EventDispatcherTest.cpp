/*
 * Feeds made-up touches and keys to the event dispatcher and checks which listeners hear them and
 * in what order. A test builds a small tree under the running scene, attaches logging listeners,
 * dispatches phases under a touch id and compares the log. Listeners tied to nodes are asked from
 * the top of the drawing order down, with negative fixed priorities before them and positive ones
 * after. A listener has to claim a touch when it begins to hear its later phases, and a claimer
 * that swallows keeps the touch from those behind it.
 */
#include "engine/EventDispatcher.hpp"

#include "EngineTest.hpp"
#include "engine/ColourLayer.hpp"
#include "engine/EventListenerKeyboard.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/Layer.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test {
namespace {

class Events : public EngineTest {
protected:
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    /// A listener on `node` that logs "<name>:<phase>" and claims when `claims`.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claims, bool swallows) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // The name and the claim flag are captured by value, since the call-backs run long after
        // listen() has returned.
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            m_log.push_back(name + ":began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { m_log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { m_log.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { m_log.push_back(name + ":cancelled"); };
        // With a null node the listener comes back unregistered, and the caller has to add it, as
        // the fixed priority test does.
        if (node != nullptr)
            dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // Plays one whole touch with id 0: it begins at the point, then moves and ends 3 units to the
    // right. Because the touch is ended, the same id can be used again by the next call.
    void tap(Point at = Point(100, 100)) {
        dispatcher()->dispatchTouchBegan(0, at);
        dispatcher()->dispatchTouchMoved(0, at + Point(3, 0));
        dispatcher()->dispatchTouchEnded(0, at + Point(3, 0));
    }

    std::vector<std::string> m_log;
};

TEST_F(Events, TopMostLayerHearsFirstAndSwallowsTheTouch) {
    Layer* play = Layer::create();
    Layer* dialog = ColourLayer::create(Colour4(0, 0, 0, 128));
    scene()->addChild(play, 0);
    scene()->addChild(dialog, 2); // added later and above: a modal dialog
    // The lower layer is registered first and would claim the touch too. It hears nothing, because
    // the dialog is asked before it and swallows.
    listen(play, "play", true, true);
    listen(dialog, "dialog", true, true);
    tap();
    EXPECT_EQ(m_log, (std::vector<std::string>{"dialog:began", "dialog:moved", "dialog:ended"}));
}

TEST_F(Events, DrawingOrderDecidesNotRegistrationOrder) {
    // Registered bottom-first, and the lower layer has the higher z among siblings of a deeper subtree.
    Layer* under = Layer::create();
    Layer* over = Layer::create();
    Node* child = Node::create();
    // Both layers have z 1, so arrival decides and `over` is drawn last. The child's z of 100
    // counts among the children of `under` alone and cannot lift it above `over`. Listeners hear
    // in the reverse of the drawing order: over, child, under.
    scene()->addChild(under, 1);
    scene()->addChild(over, 1);
    under->addChild(child, 100); // drawn after `under` but before `over`
    listen(under, "under", false, false);
    listen(child, "child", false, false);
    listen(over, "over", false, false);
    dispatcher()->dispatchTouchBegan(0, Point(1, 1));
    EXPECT_EQ(m_log, (std::vector<std::string>{"over:began", "child:began", "under:began"}));
}

TEST_F(Events, ClaimWithoutSwallowingLetsLowerListenersClaimToo) {
    Layer* low = Layer::create();
    Layer* high = Layer::create();
    scene()->addChild(low);
    scene()->addChild(high);
    listen(low, "low", true, true);
    // This one claims but does not swallow, so the layer below is asked as well. Both are then
    // claimers, and the moved and ended phases go to them in the same top-down order.
    listen(high, "high", true, false);
    tap();
    EXPECT_EQ(m_log, (std::vector<std::string>{"high:began", "low:began", "high:moved", "low:moved",
                                               "high:ended", "low:ended"}));
}

// The call-back returns false, so the moved and ended phases never reach it. The swallow flag is
// set here too and makes no difference without a claim.
TEST_F(Events, ATouchNobodyClaimedIsNotFollowed) {
    Layer* layer = Layer::create();
    scene()->addChild(layer);
    listen(layer, "layer", false, true);
    tap();
    EXPECT_EQ(m_log, std::vector<std::string>{"layer:began"});
}

TEST_F(Events, FixedPrioritiesSurroundTheSceneGraph) {
    Layer* layer = Layer::create();
    scene()->addChild(layer);
    listen(layer, "graph", false, false);
    // The three are added out of order on purpose: the priority sorts them. -10 comes before -1,
    // the scene graph listener follows the negative ones, and 5 comes last.
    dispatcher()->addEventListenerWithFixedPriority(listen(nullptr, "after", false, false), 5);
    dispatcher()->addEventListenerWithFixedPriority(listen(nullptr, "first", false, false), -10);
    dispatcher()->addEventListenerWithFixedPriority(listen(nullptr, "second", false, false), -1);
    dispatcher()->dispatchTouchBegan(0, Point(1, 1));
    EXPECT_EQ(m_log, (std::vector<std::string>{"first:began", "second:began", "graph:began", "after:began"}));
}

TEST_F(Events, TouchKnowsItsStartPreviousAndCurrentLocations) {
    Layer* layer = Layer::create();
    scene()->addChild(layer);
    std::vector<Point> previous;
    std::vector<Point> current;
    Point start;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    // The previous location is that of the event just before, not of the start: the first move
    // reports (10, 10), where the touch began, and the second (12, 10). The start is overwritten
    // on each move and must still be (10, 10) at the end.
    listener->onTouchMoved = [&](Touch* t, Event*) {
        previous.push_back(t->getPreviousLocation());
        current.push_back(t->getLocation());
        start = t->getStartLocation();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    dispatcher()->dispatchTouchBegan(0, Point(10, 10));
    dispatcher()->dispatchTouchMoved(0, Point(12, 10));
    dispatcher()->dispatchTouchMoved(0, Point(40, 11));
    dispatcher()->dispatchTouchMoved(0, Point(41, 30));
    EXPECT_EQ(previous, (std::vector<Point>{{10, 10}, {12, 10}, {40, 11}}));
    EXPECT_EQ(current, (std::vector<Point>{{12, 10}, {40, 11}, {41, 30}}));
    EXPECT_EQ(start, Point(10, 10));
}

TEST_F(Events, ListenersOfPausedOrOffStageNodesHearNothing) {
    Layer* paused = Layer::create();
    scene()->addChild(paused);
    // Nothing else holds this layer, as it has no parent, so the test keeps a reference for as
    // long as its listener is registered.
    RefPtr<Layer> offStage(Layer::create());
    listen(paused, "paused", true, true);
    listen(offStage.get(), "offstage", true, true);
    paused->pause();
    tap();
    EXPECT_TRUE(m_log.empty());
    paused->resume();
    tap();
    // The log was empty until the second tap, so its first entry shows that the resumed listener
    // hears a touch from its beginning.
    EXPECT_EQ(m_log.front(), "paused:began");
}

TEST_F(Events, RemovingListenersDuringADispatchIsSafe) {
    Layer* top = Layer::create();
    Layer* middle = Layer::create();
    Layer* bottom = Layer::create();
    scene()->addChild(bottom);
    scene()->addChild(middle);
    scene()->addChild(top);
    auto* topListener = listen(top, "top", false, false);
    listen(middle, "middle", false, false);
    listen(bottom, "bottom", false, false);
    // The top one removes the middle one's node and its own listener, then adds a new one.
    topListener->onTouchBegan = [&](Touch*, Event*) {
        m_log.push_back("top:began");
        middle->removeFromParent();
        // The listener is removed while its own call-back is running, so the dispatcher has to
        // cope with its list changing in the middle of a dispatch.
        dispatcher()->removeEventListener(topListener);
        listen(bottom, "late", false, false);
        return false;
    };
    dispatcher()->dispatchTouchBegan(0, Point(1, 1));
    dispatcher()->dispatchTouchEnded(0, Point(1, 1));
    // "middle" was registered when the dispatch began, yet is skipped once its node has gone.
    // "late" was added during the dispatch and has to wait for the next one. Nobody claimed, so
    // the ended phase logs nothing.
    EXPECT_EQ(m_log, (std::vector<std::string>{"top:began", "bottom:began"}));
    m_log.clear();
    // A new touch id starts a separate touch. Now "late" is heard, after "bottom", which was
    // registered earlier on the same node.
    dispatcher()->dispatchTouchBegan(1, Point(1, 1));
    EXPECT_EQ(m_log, (std::vector<std::string>{"bottom:began", "late:began"}));
}

TEST_F(Events, AClaimerRemovedMidTouchHearsNoMore) {
    Layer* layer = Layer::create();
    scene()->addChild(layer);
    auto* listener = listen(layer, "layer", true, true);
    dispatcher()->dispatchTouchBegan(0, Point(1, 1));
    // Removal takes away the claim as well: the moved and ended phases of a touch this listener
    // had already claimed go to nobody. The ended phase is still dispatched, and no active touch
    // may be left behind.
    dispatcher()->removeEventListenersForTarget(layer);
    dispatcher()->dispatchTouchMoved(0, Point(2, 1));
    dispatcher()->dispatchTouchEnded(0, Point(2, 1));
    EXPECT_EQ(m_log, std::vector<std::string>{"layer:began"});
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(Events, KeyboardListenersHearBackAsCodeSixAndCanBeRemovedByKind) {
    Layer* layer = Layer::create();
    scene()->addChild(layer);
    std::vector<int> released;
    for (int i = 0; i < 2; ++i) {
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [&](KeyCode key, Event*) { released.push_back(static_cast<int>(key)); };
        dispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
    }
    dispatcher()->dispatchKeyReleased(KeyCode::Escape);
    dispatcher()->dispatchKeyReleased(KeyCode::Backspace);
    // Both listeners on the layer hear both keys, so each value appears twice: 6 for Escape, then
    // 7 for Backspace.
    EXPECT_EQ(released, (std::vector<int>{6, 6, 7, 7}));
    listen(layer, "touch", false, false);
    dispatcher()->removeEventListenersForType(EventListener::Type::Keyboard);
    dispatcher()->dispatchKeyReleased(KeyCode::Back);
    // The size stays at 4 because the Back key found no keyboard listener. Removal by type leaves
    // the touch listener on the same layer in place.
    EXPECT_EQ(released.size(), 4u);
    EXPECT_EQ(dispatcher()->getListenerCount(EventListener::Type::TouchOneByOne), 1u);
}

TEST_F(Events, ListenersOfADestroyedNodeGoWithIt) {
    Layer* layer = Layer::create();
    scene()->addChild(layer);
    listen(layer, "gone", true, true);
    layer->removeFromParent();
    // The layer may still be held by the autorelease pool after it has left its parent. A frame
    // drains the pool, and with the last reference gone its listeners go too.
    step();
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
    tap();
    EXPECT_TRUE(m_log.empty());
}

TEST_F(Events, AListenerMovedToAnotherNodeFollowsThePauseOfItsNewNode) {
    Layer* first = Layer::create();
    Layer* second = Layer::create();
    scene()->addChild(first);
    scene()->addChild(second);
    EventListenerTouchOneByOne* moved = listen(first, "moved", false, false);
    dispatcher()->removeEventListener(moved);
    dispatcher()->addEventListenerWithSceneGraphPriority(moved, second);
    // Gives the first node a listener of its own again, so that pausing either node has something
    // to silence and something that must still be heard.
    listen(first, "again", false, false);
    struct Case {
        Node* paused;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {first, {"moved:began"}},
        {second, {"again:began"}},
    };
    int touch = 0;
    for (const Case& c : cases) {
        c.paused->pause();
        // Each round takes a new touch id, because the touch before it was never ended.
        dispatcher()->dispatchTouchBegan(touch++, Point(1, 1));
        EXPECT_EQ(m_log, c.heard) << (c.paused == first ? "first" : "second") << " paused";
        c.paused->resume();
        m_log.clear();
    }
}

TEST_F(Events, SubtreeWideRemovalAndPauseReachDescendantsOnlyWhenAsked) {
    Layer* dialog = Layer::create();
    Node* panel = Node::create();
    Node* button = Node::create();
    scene()->addChild(dialog);
    dialog->addChild(panel);
    panel->addChild(button);
    listen(dialog, "dialog", false, false);
    listen(button, "button", false, false);
    // With false the pause covers the dialog's own listeners alone, so the button two levels down
    // still hears. With true, further on, it reaches the button as well.
    dispatcher()->pauseEventListenersForTarget(dialog, false);
    dispatcher()->dispatchTouchBegan(0, Point(1, 1));
    EXPECT_EQ(m_log, std::vector<std::string>{"button:began"});
    m_log.clear();
    // Undoes the first pause at the same depth before the deeper one is made, so the empty log
    // afterwards is the work of the second call alone.
    dispatcher()->resumeEventListenersForTarget(dialog, false);
    dispatcher()->pauseEventListenersForTarget(dialog, true);
    dispatcher()->dispatchTouchBegan(1, Point(1, 1));
    EXPECT_TRUE(m_log.empty());
    dispatcher()->resumeEventListenersForTarget(dialog, true);
    // The panel has no listener of its own; the flag makes the removal reach the button beneath
    // it. The dialog is above the panel and keeps its listener.
    dispatcher()->removeEventListenersForTarget(panel, true);
    dispatcher()->dispatchTouchBegan(2, Point(1, 1));
    EXPECT_EQ(m_log, std::vector<std::string>{"dialog:began"});
}

} // namespace
} // namespace engine::test
