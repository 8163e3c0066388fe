/*
 * Call-backs of actions and timers change the very things the engine is stepping through: they
 * remove nodes, stop other actions, replace the scene or swap timers. Each test arranges such a
 * change for a known frame, steps past it, and checks that nothing stopped still runs. Where the
 * freeing of nodes matters, the tests use a node type that counts its living instances, usually
 * stepping once more first so that the last references are drained.
 */
#include "EngineTest.hpp"
#include "engine/Actions.hpp"
#include "engine/Layer.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace engine::test {
namespace {

// Counts live instances, so a test can tell that a node was really freed (and not leaked or freed twice).
class CountedNode : public Node {
public:
    static inline int alive = 0;
    // The constructor has already counted the node when init() runs, and the destructor takes it
    // off again, so the count stays balanced however the node ends.
    static CountedNode* create() {
        auto* node = new CountedNode();
        return autoreleaseIfOk(node, node->init());
    }
    ~CountedNode() override { --alive; }

private:
    // Private, so that instances are made through create() and get their reference handed to the
    // pool.
    CountedNode() { ++alive; }
};

class CallbackSafety : public EngineTest {
protected:
    // The counter is static and outlives each test, so it is set back to 0 before any node of the
    // new test is made.
    void SetUp() override {
        EngineTest::SetUp();
        CountedNode::alive = 0;
    }
};

TEST_F(CallbackSafety, CallBackRemovesItsOwnNodeAndTheRestOfTheSequenceDoesNotRun) {
    auto* piece = CountedNode::create();
    scene()->addChild(piece);
    bool after = false;
    piece->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { piece->removeFromParent(); }),
                          CallFunc::create([&] { after = true; }), MoveBy::create(1.f, Point(5, 5))}));
    // The piece goes in frame 6. The four frames after it would give the second call-back time to
    // run if the sequence went on.
    step(10);
    EXPECT_FALSE(after);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    step(); // the pool drains; nothing holds the piece any more
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(CallbackSafety, RemoveSelfEndsTheNodeAndItsOtherActions) {
    auto* label = CountedNode::create();
    scene()->addChild(label);
    label->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
    label->runAction(
        Sequence::create({MoveBy::create(0.5f, Point(0, 20)), FadeOut::create(0.5f), RemoveSelf::create()}));
    // The move and the fade take 0.5 s each, so RemoveSelf runs in frame 60. It must also end the
    // endless rotation, which would not stop by itself.
    step(60);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    step();
    EXPECT_EQ(CountedNode::alive, 0);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

// Both delays end in frame 15 and a's action was started first, so its call-back stops b's action
// when that is due in the same frame. The list must hold 'a' alone.
TEST_F(CallbackSafety, CallBackStopsActionsOfOtherNodesThatEndInTheSameFrame) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    std::vector<char> calls;
    a->runAction(Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] {
                                       calls.push_back('a');
                                       b->stopAllActions();
                                   })}));
    b->runAction(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { calls.push_back('b'); })}));
    step(20);
    EXPECT_EQ(calls, std::vector<char>{'a'});
}

// Both actions are due in frame 6, so the second node is removed while its own action still waits
// for its turn in that frame.
TEST_F(CallbackSafety, CallBackRemovesANodeWhoseActionIsStillQueuedInThisFrame) {
    auto* other = CountedNode::create();
    Node* first = Node::create();
    scene()->addChild(first);
    scene()->addChild(other);
    bool otherCalled = false;
    first->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { other->removeFromParent(); })}));
    other->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { otherCalled = true; })}));
    step(6);
    EXPECT_FALSE(otherCalled) << "clean-up stopped its action before its turn";
    step();
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(CallbackSafety, CallBackRemovesTheWholeParentSubtree) {
    Node* boardLayer = Node::create();
    scene()->addChild(boardLayer);
    std::vector<CountedNode*> pieces;
    int called = 0;
    for (int i = 0; i < 10; ++i) {
        auto* piece = CountedNode::create();
        boardLayer->addChild(piece);
        // All ten are due in frame 12. The first to run takes the whole layer away, its own piece
        // included, and must thereby silence the other nine.
        piece->runAction(Sequence::create({DelayTime::create(0.2f), CallFunc::create([&] {
                                               ++called;
                                               boardLayer->removeFromParent();
                                           })}));
    }
    step(30);
    EXPECT_EQ(called, 1);
    step();
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(CallbackSafety, CallBackReplacesTheSceneWhichChangesAtTheNextFrame) {
    Node* node = Node::create();
    scene()->addChild(node);
    RefPtr<Scene> next(Scene::create()); // held until the call-back hands it over
    // Held so that the old scene can still be asked whether it is running after the director has
    // let it go.
    RefPtr<Scene> old(scene());
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                          Director::getInstance()->replaceScene(next.get());
                                      })}));
    // The call-back asks for the change in frame 6, but the old scene stays the running one until
    // that frame is over.
    step(6);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), old.get());
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next.get());
    EXPECT_FALSE(old->isRunning());
}

TEST_F(CallbackSafety, TimerUnschedulesItselfAndAddsAnotherWhileRunning) {
    Node* node = Node::create();
    scene()->addChild(node);
    int first = 0;
    int second = 0;
    node->schedule(
        [&](float) {
            ++first;
            // After this call the lambda still uses what it captured, so the scheduler must keep
            // it alive until it returns, even though its timer is already gone.
            node->unschedule("first");
            node->schedule([&](float) { ++second; }, "second");
        },
        "first");
    step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "a timer added during the tick first runs in the next one";
    // Three more ticks reach only the new timer: first stays at 1 while second goes from 0 to 3.
    step(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
}

TEST_F(CallbackSafety, TimerRemovesItsOwnNode) {
    auto* node = CountedNode::create();
    scene()->addChild(node);
    int calls = 0;
    node->schedule(
        [&](float) {
            ++calls;
            node->removeFromParent();
        },
        "die");
    // The timer would fire in each of the three frames if it survived its node. The later frames
    // also give the node time to be freed.
    step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CountedNode::alive, 0);
}

} // namespace
} // namespace engine::test
