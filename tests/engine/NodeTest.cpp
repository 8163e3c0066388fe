/*
 * Checks the node tree: the order of children, geometry, inherited opacity and colour, stage
 * hooks, actions, timers and drawing. Tests that depend on time put their nodes under the running
 * scene, since actions and timers wait while a node is off stage, and step frames of 1/60 s, so an
 * expected position follows from the number of frames. Pausing, leaving the stage and clean-up
 * differ: the first two freeze a node's actions so that they can go on later, while clean-up ends
 * them.
 */
#include "EngineTest.hpp"
#include "engine/Actions.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/Layer.hpp"
#include "engine/RecordingRenderer.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test {
namespace {

using NodeTree = EngineTest;

std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    for (const Node* child : parent->getChildren())
        tags.push_back(child->getTag());
    return tags;
}

TEST_F(NodeTree, ChildrenAreOrderedByZThenArrivalAndReorderingCountsAsArrival) {
    Node* parent = Node::create();
    // The tag is the index of arrival, so the expected lists can be read against this array:
    // sorted by z it gives tags 3, 1, 5, 4, then 0 and 2, which share z 100 and keep their order
    // of arrival.
    const int zs[] = {100, 0, 100, -1, 2, 1};
    for (int i = 0; i < 6; ++i)
        parent->addChild(Node::create(), zs[i], i);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{3, 1, 5, 4, 0, 2}));
    // The z is 100 already, but setting it again still counts as arriving, so tag 0 moves behind
    // tag 2.
    parent->getChildByTag(0)->setLocalZOrder(100); // now the latest arrival at 100
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{3, 1, 5, 4, 2, 0}));
    parent->reorderChild(parent->getChildByTag(4), -5);
    EXPECT_EQ(tagsOf(parent).front(), 4);
    EXPECT_EQ(parent->getChildByTag(2)->getLocalZOrder(), 100);
    EXPECT_EQ(parent->getChildByTag(42), nullptr);

    // Removal takes out just that child, wherever it stands, sorted or not since the last arrival.
    Node* five = parent->getChildByTag(5);
    // Nobody reads the order between this call and the removal, so the removal has to find its
    // child in a list that may not be sorted yet. Taking out 5, 1, 0 and 9 leaves z -5, -1 and
    // 100, which are tags 4, 3 and 2.
    parent->addChild(Node::create(), -10, 9);
    parent->removeChild(five);
    parent->removeChildByTag(1); // in the middle
    parent->removeChildByTag(0); // the last
    parent->removeChildByTag(9); // the first
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{4, 3, 2}));
}

TEST_F(NodeTree, SnapshotSurvivesRemovalWhileIterating) {
    Node* parent = Node::create();
    scene()->addChild(parent);
    for (int i = 0; i < 5; ++i)
        parent->addChild(Node::create(), 0, i);
    int visited = 0;
    // The snapshot holds references of its own. The first pass empties the parent, yet all five
    // children are still visited, alive and without a parent; a loop over the live list would be
    // walking a container that changes under it.
    for (const RefPtr<Node>& child : parent->getChildrenSnapshot()) {
        ++visited;
        parent->removeAllChildren();
        EXPECT_EQ(child->getParent(), nullptr);
    }
    EXPECT_EQ(visited, 5);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTree, BoundingBoxAndCoordinateConversions) {
    // A board layer anchored at its centre, as the play scene builds it.
    Node* board = Node::create();
    board->setContentSize(Size(693, 688));
    board->setAnchorPoint(Point(0.5f, 0.5f));
    board->setPosition(Point(14 + 346.5f, 174 + 344));
    scene()->addChild(board);
    Node* piece = Node::create();
    piece->setContentSize(Size(80, 80));
    piece->setAnchorPoint(Point(0.5f, 0.5f));
    piece->setPosition(Point(49.5f, 48));
    piece->setScale(0.5f, 2.f);
    board->addChild(piece);

    EXPECT_EQ(board->getBoundingBox(), Rect(14, 174, 693, 688));
    // The scale is applied around the anchor: 80 * 0.5 = 40 wide and 80 * 2 = 160 high, so the
    // corner is at 49.5 - 20 = 29.5 and 48 - 80 = -32. The box is in the board's space, not the
    // world's.
    EXPECT_EQ(piece->getBoundingBox(), Rect(29.5f, -32, 40, 160));
    EXPECT_EQ(board->convertToNodeSpace(Point(14, 174)), Point(0, 0));
    // The board's lower left corner is at (14, 174), so the point lands on 14 + 49.5 = 63.5 and
    // 174 + 48 = 222.
    EXPECT_EQ(board->convertToWorldSpace(Point(49.5f, 48)), Point(63.5f, 222));
    EXPECT_EQ(piece->convertToWorldSpaceAR(Point::ZERO), Point(63.5f, 222));
    // The AR form measures from the anchor and undoes the scale: 10 / 0.5 = 20 and 20 / 2 = 10.
    EXPECT_EQ(piece->convertToNodeSpaceAR(Point(63.5f + 10, 222 + 20)), Point(20, 10));

    piece->setRotation(90); // clockwise: the node's +x points down the screen
    const Point tip = piece->convertToWorldSpaceAR(Point(10, 0));
    // The scale comes before the rotation: 10 units along x shrink to 5, which then point straight
    // down from (63.5, 222). The comparison allows a small error for the rounding in the rotation.
    EXPECT_NEAR(tip.x, 63.5f, 1e-4);
    EXPECT_NEAR(tip.y, 222 - 5, 1e-4);
}

TEST_F(NodeTree, LayersIgnoreTheirAnchorForPosition) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(720, 1280));
    // The position places the layer's lower left corner, whereas the centred nodes above are
    // placed by their middle.
    layer->setPosition(Point(10, 20));
    EXPECT_EQ(layer->getBoundingBox().origin, Point(10, 20));
    layer->setScale(0.5f); // scales about its centre
    // Halving the size about the centre moves the corner inwards by half of what is lost: (720 -
    // 360) / 2 = 180 and (1280 - 640) / 2 = 320.
    EXPECT_EQ(layer->getBoundingBox(), Rect(10 + 180, 20 + 320, 360, 640));
}

TEST_F(NodeTree, OpacityAndColourCascadeFromParentsThatCascade) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    parent->setColour(Colour(255, 0, 128));
    // Opacities multiply: 128 * 128 / 255 is about 64.3, shown as 64. The child's own colour is
    // white, so it shows the parent's colour unchanged.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColour(), Colour(255, 0, 128));
    // With the cascade off the child falls back to its own values, which the parent never
    // overwrote.
    parent->setCascadeOpacityEnabled(false);
    parent->setCascadeColourEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColour(), Colour::WHITE);
}

TEST_F(NodeTree, EnterAndExitHooksRunWhenJoiningAndLeavingTheStage) {
    struct Hooked : Node {
        std::vector<std::string>* log = nullptr;
        // The base call brings the children on stage, so the child logs before its parent. On exit
        // the entry comes before the base call, and the order turns round.
        void onEnter() override {
            Node::onEnter();
            log->push_back(getName() + " enter");
        }
        void onExit() override {
            log->push_back(getName() + " exit");
            Node::onExit();
        }
    };
    std::vector<std::string> log;
    RefPtr<Hooked> parent(new Hooked());
    // A new object starts with one reference and RefPtr adds its own. Giving up the first leaves
    // the RefPtr as owner, so the node is freed when the test ends.
    parent->release();
    RefPtr<Hooked> child(new Hooked());
    child->release();
    parent->log = child->log = &log;
    parent->setName("parent");
    child->setName("child");
    parent->addChild(child.get());
    EXPECT_TRUE(log.empty());
    scene()->addChild(parent.get());
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParentAndCleanup(false);
    // An override that calls the base first finds its subtree already on stage, and on exit still there.
    EXPECT_EQ(log, (std::vector<std::string>{"child enter", "parent enter", "parent exit", "child exit"}));
    EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTree, ActionsAndTimersOfANodeOffStageWaitUntilItEnters) {
    Node* node = Node::create();
    // The node has no parent yet, and a frame drains the autorelease pool, so without this
    // reference it would be gone after the first step. The release at the end balances it.
    node->retain();
    int ticks = 0;
    node->runAction(MoveBy::create(0.1f, Point(10, 0)));
    node->schedule([&](float) { ++ticks; }, "tick");
    step(10);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(ticks, 0);
    scene()->addChild(node);
    // 0.1 s is 6 frames. The move is complete after exactly these six, so the ten frames off stage
    // were not counted and the first frame on stage was.
    step(6);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    EXPECT_EQ(ticks, 6);
    node->release();
}

// Each case first brings the node's other actions to an end in some way, or leaves one running,
// then starts a one-second move and stops it. Afterwards no action may be counted and the node
// must stand still, so an action that was stopped but still ticked, or was missed, would show.
TEST_F(NodeTree, StoppingFindsTheActionsStillRunningHoweverTheOthersEnded) {
    struct Case {
        const char* name;
        std::function<void(Node*)> before; // what the node's other actions did first
        std::function<void(Node*)> stop;
    };
    const auto stopAll = [](Node* node) { node->stopAllActions(); };
    const Case cases[] = {
        {"nothing before", [](Node*) {}, stopAll},
        {"one ended by itself", [](Node* node) { node->runAction(MoveBy::create(0.05f, Point(1, 0))); },
         stopAll},
        {"one stopped by tag",
         [](Node* node) {
             node->runAction(MoveBy::create(1.f, Point(0, 1)))->setTag(3);
             node->stopActionByTag(3);
         },
         stopAll},
        {"stopped by its own call-back", [](Node*) {},
         [](Node* node) {
             // The delay of 0.05 s ends inside the single frame of 0.1 s, so the node's actions
             // are all stopped from within a call-back of one of them, while actions are being
             // ticked.
             node->runAction(Sequence::create(
                 {DelayTime::create(0.05f), CallFunc::create([node] { node->stopAllActions(); })}));
             Director::getInstance()->mainLoop(0.1f);
         }},
        {"removed with clean-up", [](Node*) {}, [](Node* node) { node->removeFromParent(); }},
        {"one more running, another node's between",
         [this](Node* node) {
             // This action and the one-second move started later are on the same node, with the
             // other node's action started between them. Stopping must take both and not rely on
             // their being neighbours.
             node->runAction(MoveBy::create(2.f, Point(0, 1)));
             Node* other = Node::create();
             scene()->addChild(other);
             other->runAction(MoveBy::create(2.f, Point(1, 0)));
         },
         stopAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the node alive in the case that removes it from its parent, since it is still read
        // after that.
        RefPtr<Node> node(Node::create());
        scene()->addChild(node.get());
        c.before(node.get());
        step(5);
        node->runAction(MoveBy::create(1.f, Point(10, 0)));
        // The move lasts 60 frames, so after 5 it is still under way. Left running, it would shift
        // the node by another 5 units in the 30 frames below.
        step(5);
        c.stop(node.get());
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        const Point stoppedAt = node->getPosition();
        step(30);
        EXPECT_EQ(node->getPosition(), stoppedAt);
    }
}

TEST_F(NodeTree, PausedInTheTickOneOfItsActionsEndedInItsOtherActionsFreeze) {
    Node* node = Node::create();
    scene()->addChild(node);
    Node* other = Node::create();
    scene()->addChild(other);
    node->runAction(MoveBy::create(FRAME, Point(0, 5))); // ends in the next frame, before the pause
    other->runAction(MoveBy::create(2.f, Point(1, 0)));
    node->runAction(MoveBy::create(0.5f, Point(30, 0)));
    // Runs in the same frame in which the node's first action ends. The node is thus paused from
    // another node's action, just after its own set of actions has changed.
    other->runAction(CallFunc::create([node] { node->pause(); }));
    step();
    EXPECT_FLOAT_EQ(node->getPositionY(), 5.f);
    // The value is read, not computed: the test does not fix whether the half-second move still
    // got its tick in the frame of the pause.
    const float pausedAt = node->getPositionX();
    step(30);
    EXPECT_EQ(node->getPositionX(), pausedAt);
    node->resume();
    // 30 frames are the whole length of the move, so it reaches 30 whether or not it had a tick
    // before the pause.
    step(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.f);
}

TEST_F(NodeTree, RemovalWithoutCleanupKeepsActionsForTheNextStage) {
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(MoveBy::create(0.5f, Point(30, 0)));
    step(15);
    // Holds the node while it has no parent, so that it can be put back on stage later.
    RefPtr<Node> keep(node);
    node->removeFromParentAndCleanup(false);
    step(30);
    // Half of the 30-frame move was done on stage, which gives 15 units; the 30 frames off stage
    // add nothing. The 15 frames after its return finish it.
    EXPECT_FLOAT_EQ(node->getPositionX(), 15.f) << "off stage it is paused";
    scene()->addChild(node);
    step(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.f);
    node->removeFromParent(); // with clean-up
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The game's free function: pause a node and its whole subtree (a snapshot of the children at each level).
void pauseChildren(Node* node) {
    node->pause();
    for (const RefPtr<Node>& child : node->getChildrenSnapshot())
        pauseChildren(child.get());
}
void resumeChildren(Node* node) {
    // Resumes the whole subtree without asking who was paused, so a node that had been paused on
    // its own before pauseChildren runs again too.
    node->resume();
    for (const RefPtr<Node>& child : node->getChildrenSnapshot())
        resumeChildren(child.get());
}

TEST_F(NodeTree, PausingASubtreeFreezesTimersActionsAndListenersAndResumingFinishesExactly) {
    Layer* play = Layer::create();
    scene()->addChild(play);
    Node* boardLayer = Node::create();
    play->addChild(boardLayer);
    Node* piece = Node::create();
    boardLayer->addChild(piece);
    int landed = -1;
    int updates = 0;
    int touches = 0;
    // The move takes 0.5 s, or 30 frames. The call-back runs before the current frame has been
    // added to the count, so 1 is added to name the frame it runs in.
    piece->runAction(Sequence::create(
        {MoveBy::create(0.5f, Point(0, -86)), CallFunc::create([&] { landed = framesSinceStart() + 1; })}));
    play->schedule([&](float) { ++updates; }, "clock");
    auto* listener = EventListenerTouchOneByOne::create();
    // Counts and claims in one expression: after the increment the value is above zero, so the
    // result is true.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++touches > 0; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, play);

    step(10);
    pauseChildren(play);
    const Point frozenAt = piece->getPosition();
    step(100);
    Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(0, Point(5, 5));
    Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(0, Point(5, 5));
    EXPECT_EQ(piece->getPosition(), frozenAt);
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(landed, -1);

    resumeChildren(play);
    step(20);
    // 10 frames of moving, 100 paused and 20 more moving make 130. One paused frame too many or
    // too few in the action's time would shift this number.
    EXPECT_EQ(landed, 130) << "30 frames of moving in all, 100 of them paused";
    EXPECT_FLOAT_EQ(piece->getPositionY(), -86.f);
    // The clock ticked in the 10 frames before the pause and the 20 after it, with no catching up
    // for the 100 between.
    EXPECT_EQ(updates, 30);
}

TEST_F(NodeTree, DrawingVisitsVisibleNodesInZOrderWithWorldTransforms) {
    auto renderer = std::make_shared<RecordingRenderer>();
    Director::getInstance()->setRenderer(renderer);
    struct Marker : Node {
        // The tag is drawn as the line's width, so a recorded primitive tells which node drew it.
        void draw(Renderer& r, const AffineTransform& t) override {
            r.drawLine(t, Point::ZERO, Point(1, 0), static_cast<float>(getTag()),
                       Colour4(Colour::WHITE, getDisplayedOpacity()));
        }
    };
    auto make = [](int tag) {
        auto* m = new Marker();
        // Hands the reference from new to the pool, so the node lives on through the parent it is
        // added to.
        m->autorelease();
        m->setTag(tag);
        return m;
    };
    Node* parent = make(1);
    parent->setPosition(Point(100, 0));
    parent->setOpacity(128);
    scene()->addChild(parent);
    parent->addChild(make(2), 1);
    parent->addChild(make(3), -1);
    Node* hidden = make(4);
    hidden->setVisible(false);
    hidden->addChild(make(5));
    parent->addChild(hidden);
    step();
    std::vector<float> order;
    for (const auto& p : renderer->getPrimitives())
        order.push_back(p.width);
    // The child with z -1 is drawn before its parent and the one with z 1 after it. Tags 4 and 5
    // are missing: an invisible node hides its children as well, though tag 5 itself is visible.
    EXPECT_EQ(order, (std::vector<float>{3, 1, 2}));
    // The first primitive belongs to tag 3, which has no position of its own, so its origin is the
    // parent's (100, 0).
    EXPECT_EQ(renderer->getPrimitives()[0].transform.apply(Point::ZERO), Point(100, 0));
    // The third primitive is tag 2. Its own opacity was never set, so the 128 comes from the
    // parent.
    EXPECT_EQ(renderer->getPrimitives()[2].colour.a, 128);
}

} // namespace
} // namespace engine::test
