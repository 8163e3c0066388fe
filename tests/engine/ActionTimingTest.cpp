/*
 * Each test hangs nodes on the scene, starts actions on them, advances time with step() and
 * compares the result with a frame count worked out by hand. At the 1/60 s frame these counts
 * assume, 0.25 s is 15 frames. Call-backs mostly record framesSinceStart() + 1 or append to a log
 * captured by reference, so those locals must outlive the stepping. Checks often come in pairs,
 * one just before the expected frame and one in it, so that an early end fails as well as a late
 * one.
 */
#include "EngineTest.hpp"
#include "engine/Actions.hpp"
#include "engine/Image.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace engine::test {
namespace {

class ActionTiming : public EngineTest {
protected:
    // The scene takes the node as its child, which keeps it alive; the returned plain pointer is
    // good until the node leaves its parent.
    Node* addNode(Point at = Point::ZERO) {
        Node* node = Node::create();
        node->setPosition(at);
        scene()->addChild(node);
        return node;
    }
};

TEST_F(ActionTiming, MoveThenCallBackCallsBackInFrameFifteen) {
    Node* piece = addNode(Point(10, 10));
    // -1 stands for "not called yet", as no frame has that number.
    int calledInFrame = -1;
    Point positionAtCallBack;
    piece->runAction(Sequence::create({MoveTo::create(0.25f, Point(95, 10)), CallFunc::create([&] {
                                           // The count still reads 14 while the 15th frame runs,
                                           // hence the + 1.
                                           calledInFrame = framesSinceStart() + 1; // the frame being run
                                           positionAtCallBack = piece->getPosition();
                                       })}));
    // 14 frames make 0.233 s, just short of the 0.25 s the move lasts.
    step(14);
    EXPECT_EQ(calledInFrame, -1);
    EXPECT_LT(piece->getPositionX(), 95.f);
    step();
    EXPECT_EQ(calledInFrame, 15);
    EXPECT_EQ(positionAtCallBack, Point(95, 10)) << "the move lands exactly on its end value";
    EXPECT_EQ(piece->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, ActionsEndInTheFrameTheirTimeIsReached) {
    struct Case {
        float duration;
        float dt;
        int endFrame;
    };
    const Case cases[] = {{0.25f, 1.f / 60.f, 15}, {0.5f, 1.f / 60.f, 30}, {0.3f, 1.f / 60.f, 18},
                          {1.5f, 1.f / 60.f, 90},  {0.1f, 1.f / 30.f, 3},  {0.2f, 0.05f, 4},
                          {0.f, 1.f / 60.f, 1},    {0.25f, 0.1f, 3}};
    for (const Case& c : cases) {
        Node* node = addNode();
        int ended = -1;
        // Declared outside the loop because the call-back captures it by reference and copies the
        // frame being run into ended.
        int frame = 0;
        node->runAction(
            Sequence::create({DelayTime::create(c.duration), CallFunc::create([&] { ended = frame; })}));
        // Stops once the call-back has run. The two spare frames let a late end show up as a wrong
        // number, and still bound the loop if it does not come at all.
        for (frame = 1; frame <= c.endFrame + 2 && ended < 0; ++frame)
            step(1, c.dt);
        EXPECT_EQ(ended, c.endFrame) << "duration " << c.duration << " dt " << c.dt;
        node->removeFromParent();
    }
}

// If the time left over from the first move were dropped, the second would start afresh in frame
// 3, have 0.04 s of its 0.05 s by then, and end in frame 4.
TEST_F(ActionTiming, SequenceCarriesLeftoverTimeIntoTheNextStep) {
    Node* node = addNode();
    std::vector<int> calls;
    // 0.1 s at 1/30 s frames: 0.1 ends in frame 3 with no leftover; the fall chain keeps exact time.
    node->runAction(Sequence::create({MoveBy::create(0.05f, Point(0, -10)),
                                      CallFunc::create([&] { calls.push_back(framesSinceStart() + 1); }),
                                      MoveBy::create(0.05f, Point(0, 10)),
                                      CallFunc::create([&] { calls.push_back(framesSinceStart() + 1); })}));
    step(1, 0.04f); // 0.04
    EXPECT_TRUE(calls.empty());
    step(1, 0.04f); // 0.08: first move ended at 0.05, second one has 0.03 of its 0.05
    ASSERT_EQ(calls.size(), 1u);
    // 0.03 s of 0.05 s is 0.6 of the way back up: -10 + 6 = -4.
    EXPECT_NEAR(node->getPositionY(), -10.f + 10.f * 0.6f, 1e-4);
    step(1, 0.04f); // 0.12: second move ended at 0.10
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], calls[0] + 1);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0.f);
}

TEST_F(ActionTiming, CompoundStepsOfASequenceRunTheirOwnParts) {
    // A sequence steps its plain intervals itself; a compound step must still run its parts.
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and cast their result to
        // exactly this return type. Making the action inside the loop gives each case a new one
        // just before it is run.
        FiniteTimeAction* (*make)();
    };
    const Case cases[] = {
        {"sequence",
         [] {
             return static_cast<FiniteTimeAction*>(
                 Sequence::create({MoveBy::create(0.1f, Point(10, 0)), MoveBy::create(0.1f, Point(10, 0))}));
         }},
        {"repeat",
         [] {
             return static_cast<FiniteTimeAction*>(Repeat::create(MoveBy::create(0.1f, Point(10, 0)), 2));
         }},
        {"spawn",
         [] {
             // The longer part sets the length of a spawn: 0.2 s here, the same as the other two
             // cases, so one set of checks fits all three.
             return static_cast<FiniteTimeAction*>(
                 Spawn::create({MoveBy::create(0.2f, Point(20, 0)), DelayTime::create(0.1f)}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        int ended = -1;
        // The frame count runs on from case to case, so the end frame is taken relative to this
        // start.
        const int start = framesSinceStart();
        node->runAction(Sequence::create({DelayTime::create(0.05f), c.make(), CallFunc::create([&] {
                                              ended = framesSinceStart() + 1 - start;
                                          })}));
        // 9 frames are 0.15 s: 0.05 s of delay and 0.1 s of the compound step. That is one whole
        // part of the sequence or the repeat, or half of the spawn's 20 points, so x is 10 in each
        // case.
        step(9);
        EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
        // 15 frames are 0.25 s, which is the delay plus the whole 0.2 s step.
        step(6);
        EXPECT_FLOAT_EQ(node->getPositionX(), 20.f);
        EXPECT_EQ(ended, 15);
        node->removeFromParent();
    }
}

// Steps that take no time must not cost a frame each: the delay ends in frame 6, and Show and both
// call-backs run in that frame too, in their listed order.
TEST_F(ActionTiming, ZeroDurationStepsRunInTheFrameThePreviousStepEnds) {
    Node* node = addNode();
    node->setVisible(false);
    std::vector<std::string> log;
    node->runAction(Sequence::create({DelayTime::create(0.1f), Show::create(), CallFunc::create([&] {
                                          log.push_back("a" + std::to_string(framesSinceStart() + 1));
                                      }),
                                      CallFuncN::create([&](Node* n) {
                                          // Reads the visibility at the moment of the call, which
                                          // proves that Show has already taken effect by then.
                                          log.push_back(std::string(n->isVisible() ? "visible" : "hidden") +
                                                        std::to_string(framesSinceStart() + 1));
                                      })}));
    // 5 frames are 0.083 s, so the 0.1 s delay is still running and the node must still be hidden.
    step(5);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(node->isVisible());
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a6", "visible6"}));
}

// Both moves last 15 frames and end together, so only the order of the runAction calls can decide
// which call-back comes first.
TEST_F(ActionTiming, EndCallbacksOfDifferentNodesFollowTheOrderTheActionsStarted) {
    Node* p = addNode();
    Node* q = addNode();
    std::vector<std::string> order;
    // q's action is started first although it belongs to the node added later.
    q->runAction(Sequence::create(
        {MoveBy::create(0.25f, Point(1, 0)), CallFunc::create([&] { order.push_back("q"); })}));
    p->runAction(Sequence::create(
        {MoveBy::create(0.25f, Point(-1, 0)), CallFunc::create([&] { order.push_back("p"); })}));
    step(15);
    EXPECT_EQ(order, (std::vector<std::string>{"q", "p"}));
}

// The outer delay ends in frame 15. The new action gets no time in that frame, so its own 15
// frames are 16 to 30; had it advanced at once, it would have ended in frame 29.
TEST_F(ActionTiming, ActionStartedByACallBackFirstAdvancesInTheNextFrame) {
    Node* node = addNode();
    int secondEnded = -1;
    node->runAction(Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] {
                                          node->runAction(Sequence::create(
                                              {DelayTime::create(0.25f), CallFunc::create([&] {
                                                   secondEnded = framesSinceStart() + 1;
                                               })}));
                                      })}));
    // Runs past frame 30, so a late end is recorded as its real frame instead of leaving -1.
    step(40);
    EXPECT_EQ(secondEnded, 30);
}

TEST_F(ActionTiming, SpawnEndsWithItsLongestActionAndHandsOnTheRest) {
    Node* node = addNode(Point(0, 0));
    int spawnEnded = -1;
    node->runAction(
        Sequence::create({Spawn::create({MoveTo::create(0.5f, Point(100, 0)), RotateBy::create(0.25f, 170)}),
                          CallFunc::create([&] { spawnEnded = framesSinceStart() + 1; })}));
    // At 0.25 s the rotation is complete, but the move is only half-way, so the spawn has to go
    // on.
    step(15);
    EXPECT_FLOAT_EQ(node->getRotation(), 170.f);
    EXPECT_LT(node->getPositionX(), 100.f);
    step(15);
    EXPECT_EQ(spawnEnded, 30);
    EXPECT_EQ(node->getPosition(), Point(100, 0));
}

// Relative moves on one node must each add their own change to the current position. If the longer
// move wrote positions counted from its start at (0, 0), it would wipe out the 20 points of the
// shorter one and y would end at 0.
TEST_F(ActionTiming, ConcurrentRelativeMovesAddUp) {
    Node* node = addNode(Point(0, 0));
    node->runAction(MoveBy::create(0.5f, Point(30, 0)));
    node->runAction(MoveBy::create(0.25f, Point(0, 20)));
    step(30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 20.f, 1e-4);
}

TEST_F(ActionTiming, RepeatCountsRoundsAndRepeatForeverNeverEnds) {
    Node* node = addNode();
    int rounds = 0;
    int repeatEnded = -1;
    node->runAction(Sequence::create(
        {Repeat::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++rounds; })}), 3),
         CallFunc::create([&] { repeatEnded = framesSinceStart() + 1; })}));
    Node* pulsing = addNode();
    pulsing->runAction(
        RepeatForever::create(Sequence::create({ScaleTo::create(0.5f, 1.f), ScaleTo::create(0.5f, 0.8f)})));
    // One round is 0.1 s or 6 frames, so rounds finish in frames 6, 12 and 18. After 17 frames two
    // are done, and the next frame must finish both the third round and the repeat around it.
    step(17);
    EXPECT_EQ(rounds, 2);
    step();
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(repeatEnded, 18);
    step(582); // 600 frames in all: ten whole rounds of one second
    // A repeat-forever is still counted as running but not as finite, so code that waits for
    // finite actions to end is not held up by it.
    EXPECT_EQ(pulsing->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfFiniteActionsInTarget(pulsing), 0u);
    EXPECT_NEAR(pulsing->getScale(), 0.8f, 1e-4);
}

// A repeat-forever may finish several rounds in one frame. A round of no duration would use up no
// time and so could go on without end; it is held to one a frame, and very short rounds to a
// thousand.
TEST_F(ActionTiming, RepeatForeverRunsTheRoundsThatFitInAFrameAndAtMostAThousand) {
    struct Case {
        const char* name;
        float dt;
        float delay; // 0: a round of no duration
        // 1/60 s holds about 1666 rounds of 0.00001 s, so that case meets the limit of 1000. The
        // first case divides exactly: 0.125 / 0.03125 = 4.
        int roundsPerFrame;
    };
    const Case cases[] = {
        {"four rounds in a frame", 0.125f, 0.03125f, 4},
        {"a round of no duration runs once a frame", FRAME, 0.f, 1},
        {"rounds far shorter than a frame stop at a thousand", FRAME, 1e-5f, 1000},
        {"a round longer than a frame", 0.125f, 0.25f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        int rounds = 0;
        auto* count = CallFunc::create([&] { ++rounds; });
        // The round of no duration leaves the delay out altogether, so its sequence holds nothing
        // but the call-back.
        node->runAction(RepeatForever::create(c.delay > 0.f
                                                  ? Sequence::create({DelayTime::create(c.delay), count})
                                                  : Sequence::create({count})));
        step(3, c.dt);
        // A round of 0.25 s needs two frames of 0.125 s, so three frames finish one, which a whole
        // number of rounds per frame cannot express. The other cases just multiply, as in 3 * 1000
        // = 3000.
        EXPECT_EQ(rounds, c.delay > c.dt ? 1 : 3 * c.roundsPerFrame);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        node->removeFromParent();
    }
}

TEST_F(ActionTiming, MovesReachANodesOwnSetPositionInEveryFrameHoweverTheyRun) {
    // A node kind may react to its position (the game's props do); the moves' direct step paths must
    // still go through it.
    class Watched : public Node {
    public:
        // Counts the calls that arrive through the virtual function. A move that wrote the
        // position directly would still get x right but leave the count short.
        void setPosition(const Point& position) override {
            Node::setPosition(position);
            ++calls;
        }
        int calls = 0;
    };
    struct Case {
        const char* name;
        Action* (*make)();
    };
    const Case cases[] = {
        {"alone", [] { return static_cast<Action*>(MoveBy::create(1.f, Point(60, 0))); }},
        {"in a sequence",
         [] {
             // The delay of 0 takes no time, so the move still starts in the first frame and x
             // matches the other cases.
             return static_cast<Action*>(
                 Sequence::create({DelayTime::create(0.f), MoveTo::create(1.f, Point(60, 0))}));
         }},
        {"repeated forever",
         [] {
             return static_cast<Action*>(RepeatForever::create(
                 Sequence::create({MoveBy::create(0.5f, Point(30, 0)), MoveBy::create(0.5f, Point(30, 0))})));
         }},
        {"in a spawn",
         [] { return static_cast<Action*>(Spawn::create({MoveBy::create(1.f, Point(60, 0))})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made by hand because Node::create() would give a plain Node without the counting
        // override.
        auto* node = new Watched();
        ASSERT_NE(autoreleaseIfOk(node, node->init()), nullptr);
        scene()->addChild(node);
        node->runAction(c.make());
        // 45 frames are 0.75 s, and 60 points a second give x = 45. The repeated case gets there
        // as 30 from its first move and 15 from half of the second.
        step(45);
        EXPECT_GE(node->calls, 45) << "once a frame at least";
        EXPECT_NEAR(node->getPositionX(), 45.f, 1e-3);
        node->removeFromParent();
    }
}

// The second argument of hasFiniteActionsWithin tells whether paused targets are skipped. The
// search starts at the given node itself and goes down through all its descendants.
TEST_F(ActionTiming, FiniteActionsWithinATreeAreFoundAtAnyDepthAndOnlyThere) {
    ActionManager* actions = Director::getInstance()->getActionManager();
    Node* root = addNode();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    root->addChild(child);
    child->addChild(grandchild);
    Node* outside = addNode();
    outside->runAction(DelayTime::create(1.f));
    grandchild->runAction(
        RepeatForever::create(Sequence::create({ScaleTo::create(0.5f, 1.f), ScaleTo::create(0.5f, 0.8f)})));
    EXPECT_FALSE(actions->hasFiniteActionsWithin(root, false))
        << "a repeat-forever below and an action beside the tree do not count";

    grandchild->runAction(MoveBy::create(0.1f, Point(5, 0)));
    EXPECT_TRUE(actions->hasFiniteActionsWithin(root, false)) << "two levels down";
    EXPECT_TRUE(actions->hasFiniteActionsWithin(grandchild, false)) << "on the root itself";

    grandchild->pause();
    EXPECT_FALSE(actions->hasFiniteActionsWithin(root, true)) << "a paused target's actions are skipped";
    EXPECT_TRUE(actions->hasFiniteActionsWithin(root, false)) << "and counted when asked to";
    grandchild->resume();

    // 6 frames are the move's 0.1 s. The scaling on the same node runs on, but being endless it
    // does not count.
    step(6);
    EXPECT_FALSE(actions->hasFiniteActionsWithin(root, false)) << "the move has ended";
}

TEST_F(ActionTiming, LeafActionsLandOnTheirEndValues) {
    Node* node = addNode();
    node->setScale(0.f);
    node->setOpacity(255);
    node->runAction(ScaleTo::create(0.5f, 0.96f));
    node->runAction(FadeOut::create(0.3f));
    node->runAction(RotateTo::create(0.2f, -90.f));
    step(30);
    // Compared exactly, without a tolerance: the last step has to set the given end value itself,
    // not a sum or blend that comes close to it.
    EXPECT_EQ(node->getScaleX(), 0.96f);
    EXPECT_EQ(node->getScaleY(), 0.96f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getRotation(), -90.f);
    // ScaleBy multiplies the scale it starts from, by a factor for each axis: 0.96 * 2 = 1.92 and
    // 0.96 * 0.5 = 0.48. The two steps take 0.1 s each, so 12 frames finish both.
    node->runAction(Sequence::create({ScaleBy::create(0.1f, 2.f, 0.5f), FadeIn::create(0.1f)}));
    step(12);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.92f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.48f);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTiming, ReversesUndoAndAbsoluteActionsHaveNone) {
    Node* node = addNode(Point(5, 5));
    auto* there = MoveBy::create(0.1f, Point(10, -4));
    node->runAction(
        Sequence::create({there, there->reverse(), ScaleBy::create(0.1f, 2.f),
                          ScaleBy::create(0.1f, 2.f)->reverse(), Hide::create(), Hide::create()->reverse()}));
    // The four timed steps take 0.4 s or 24 frames; 30 leaves some to spare.
    step(30);
    EXPECT_NEAR(node->getPositionX(), 5.f, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 5.f, 1e-4);
    EXPECT_FLOAT_EQ(node->getScale(), 1.f);
    EXPECT_TRUE(node->isVisible());
    // An absolute action knows where it ends but not where it began, so reverse() gives null, and
    // so does a sequence that holds one. Callers must check before using the result.
    EXPECT_EQ(MoveTo::create(1.f, Point(1, 1))->reverse(), nullptr);
    EXPECT_EQ(Sequence::create({DelayTime::create(1), ScaleTo::create(1, 2)})->reverse(), nullptr);
}

TEST_F(ActionTiming, AnimateShowsEachFrameForItsDelayAndTheReversePlaysBackwards) {
    auto* cache = Director::getInstance()->getTextureCache();
    std::vector<RefPtr<SpriteFrame>> frames; // held: the pool drains every frame
    for (int i = 1; i <= 3; ++i) {
        // The names match what the pattern "dragon/%d.png" yields for 1 to 3, so the animation
        // finds its pictures in the cache.
        cache->addImage("dragon/" + std::to_string(i) + ".png", Image(4, 4, 0xFFFFFFFFu));
        frames.emplace_back(SpriteFrame::create("dragon/" + std::to_string(i) + ".png"));
    }
    Animation* animation = Animation::createWithPattern("dragon/%d.png", 1, 3, 0.15f);
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->getFrames().size(), 3u);
    Sprite* dragon = Sprite::create("dragon/1.png");
    scene()->addChild(dragon);
    auto* blink = Animate::create(animation);
    dragon->runAction(Sequence::create({blink, blink->reverse()}));
    // Tells which of the three frames the sprite shows, counted from 1, or 0 if it shows none of
    // them.
    auto shown = [&] {
        for (int i = 0; i < 3; ++i) {
            if (dragon->isFrameDisplayed(frames[static_cast<std::size_t>(i)].get()))
                return i + 1;
        }
        return 0;
    };
    std::vector<int> seen;
    // Three frames of 0.15 s, forwards and then backwards, make 0.9 s or 54 frames.
    for (int frame = 1; frame <= 54; ++frame) {
        step();
        // Only changes are noted. The forward run ends on 3 and the reverse begins on 3, so the
        // two merge and the list reads 1, 2, 3, 2, 1.
        if (seen.empty() || seen.back() != shown())
            seen.push_back(shown());
        if (frame == 9) {
            EXPECT_EQ(shown(), 2) << "0.15 s = 9 frames: frame 2 appears in the 9th";
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 2, 1}));
    EXPECT_EQ(dragon->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, SequencesOfAnyLengthRunTheirStepsInOrderAndLetThemGoWhenDone) {
    // A sequence holds its steps in its own block: short ones, ones with null entries left out, and one
    // longer than a pooled block holds.
    for (const int length : {1, 4, 300}) {
        SCOPED_TRACE(length);
        // Each call-back holds a copy, so the use count tells how many of them are still alive.
        auto token = std::make_shared<int>(0);
        std::vector<int> ran;
        std::vector<FiniteTimeAction*> steps;
        for (int i = 0; i < length; ++i) {
            steps.push_back(nullptr);
            // Mixes steps that take no time with steps shorter than a frame, so several call-backs
            // can fall into one frame and must still keep their order.
            steps.push_back(DelayTime::create(i % 2 == 0 ? 0.f : 0.01f));
            steps.push_back(CallFunc::create([&ran, token, i] { ran.push_back(i); }));
        }
        Sequence* sequence = Sequence::create(steps);
        ASSERT_NE(sequence, nullptr);
        // Of the three entries added in each round the null one is dropped, which leaves two.
        EXPECT_EQ(sequence->getStepCount(), static_cast<std::size_t>(2 * length));
        addNode()->runAction(sequence);
        // Enough for each length: 300 rounds hold 150 delays of 0.01 s, that is 1.5 s or 90
        // frames, well under 302.
        step(length + 2);
        std::vector<int> expected(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
            expected[static_cast<std::size_t>(i)] = i;
        EXPECT_EQ(ran, expected);
        EXPECT_EQ(token.use_count(), 1); // the finished sequence and its call-backs are gone
    }
    EXPECT_EQ(Sequence::create({nullptr, nullptr}), nullptr);
}

TEST_F(ActionTiming, TaggedActionsAreFoundAndStopped) {
    Node* node = addNode();
    auto* pulse = RepeatForever::create(ScaleBy::create(0.2f, 1.1f));
    pulse->setTag(7);
    node->runAction(pulse);
    node->runAction(MoveBy::create(1.f, Point(1, 1)));
    EXPECT_EQ(node->getActionByTag(7), pulse);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // Only the action with the tag goes; the move, which was given none, keeps running until
    // stopAllActions.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

} // namespace
} // namespace engine::test
