/*
 * Pins down in which frame, in which order and with what time step scheduled callbacks and
 * per-frame updates run. The tests hang nodes on a scene, let callbacks append to a local log or
 * counter, move time on with step and compare the record. The callbacks hold those locals by
 * reference, so steps must happen while the locals are in scope. Several tests change the schedule
 * from inside a callback, where the rule is that additions wait for a later tick while removals
 * and pauses count at once.
 */
#include "EngineTest.hpp"
#include "engine/Actions.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test {
namespace {

class Timers : public EngineTest {
protected:
    // The node comes back already attached to the scene, and the tests never release it
    // themselves.
    Node* addNode() {
        Node* node = Node::create();
        scene()->addChild(node);
        return node;
    }
};

TEST_F(Timers, IntervalRepeatAndDelayDecideTheFramesATimerFiresIn) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        // An empty list stands for a firing in each of the 40 frames.
        std::vector<int> frames; // within the first 40
    };
    // A frame lasts 1/60 s, so 0.25 s is 15 frames and 0.1 s is 6. The repeat count excludes the
    // first firing: 2 gives three firings. With a delay the first firing comes when the delay ends
    // and the interval counts from there: 6, then 6 + 15 = 21.
    const Case cases[] = {
        {"every frame", 0.f, Node::REPEAT_FOREVER, 0.f, {}},
        {"every 0.25 s", 0.25f, Node::REPEAT_FOREVER, 0.f, {15, 30}},
        {"three times in all", 0.1f, 2, 0.f, {6, 12, 18}},
        {"after a delay, then by interval", 0.25f, 1, 0.1f, {6, 21}},
        {"once with delay 0: the next frame", 0.f, 0, 0.f, {1}},
        {"once after 0.5 s", 0.f, 0, 0.5f, {30}},
    };
    for (const Case& c : cases) {
        // A fresh director and scene for each case keep the timer of the case before from running
        // on.
        Director::getInstance()->reset();
        Scene* s = Scene::create();
        Director::getInstance()->runWithScene(s);
        // This step comes before the timer is scheduled, so frame 1 of the loop is the first one
        // the timer can see.
        step();
        Node* node = Node::create();
        s->addChild(node);
        std::vector<int> fired;
        int frame = 0;
        node->schedule([&](float) { fired.push_back(frame); }, c.interval, c.repeat, c.delay, "t");
        // The loop counts with the outer variable because the callback reads it by reference; a
        // new variable declared here would leave the record at 0.
        for (frame = 1; frame <= 40; ++frame)
            step();
        if (c.frames.empty()) {
            EXPECT_EQ(fired.size(), 40u) << c.name;
        } else {
            EXPECT_EQ(fired, c.frames) << c.name;
        }
        // The finite timers have had their last firing by frame 30, and a timer that has run out
        // no longer counts as scheduled.
        EXPECT_EQ(node->isScheduled("t"), c.repeat == Node::REPEAT_FOREVER) << c.name;
    }
}

TEST_F(Timers, TheTimerIsToldTheTimeThatPassed) {
    Node* node = addNode();
    std::vector<float> seen;
    node->schedule([&](float dt) { seen.push_back(dt); }, "every");
    node->scheduleOnce([&](float dt) { seen.push_back(dt); }, 0.05f, "once");
    // The waits add up to 0.02, 0.04 and 0.06 s, so the 0.05 s timer fires in the third frame,
    // after the repeating one. That makes it the fourth entry, with 0.06 rather than 0.02.
    step(3, 0.02f);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[0], 0.02f);
    EXPECT_NEAR(seen[3], 0.06f, 1e-6) << "the delayed one reports the whole wait";
}

TEST_F(Timers, PerFrameUpdatesRunAfterActionsByPriority) {
    struct Updating : Node {
        std::vector<std::string>* log = nullptr;
        std::string name;
        void update(float) override {
            log->push_back(name + " " + std::to_string(static_cast<int>(getPositionX())));
        }
    };
    std::vector<std::string> log;
    auto make = [&](const std::string& name, int priority) {
        auto* n = new Updating();
        n->autorelease();
        n->log = &log;
        n->name = name;
        scene()->addChild(n);
        n->scheduleUpdateWithPriority(priority);
        return n;
    };
    // Made first but with the higher number, so the expected order can only come from the
    // priority.
    Updating* late = make("late", 5);
    make("early", -1);
    // The move lasts exactly one frame, so x is already 1 if actions run before updates. The other
    // node never moves, and its logged 0 is simply its own position.
    late->runAction(MoveBy::create(1.f / 60.f, Point(1, 0)));
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"early 0", "late 1"})) << "the move already happened this frame";
    late->unscheduleUpdate();
    step();
    // Two entries from the first frame and one more from the node that is still scheduled.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(Timers, UpdatesAddedDroppedOrPausedInATickAreSeenFromTheRightFrame) {
    struct Updating : Node {
        std::function<void()> onUpdate;
        void update(float) override { onUpdate(); }
    };
    std::vector<std::string> log;
    auto make = [&](const std::string& name, int priority) {
        auto* n = new Updating();
        n->autorelease();
        n->onUpdate = [&log, name] { log.push_back(name); };
        scene()->addChild(n);
        n->scheduleUpdateWithPriority(priority);
        return n;
    };
    Updating* a = make("a", 0);
    Updating* b = make("b", 0);
    Updating* c = make("c", 0);
    Updating* d = make("d", 0);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));

    // In one tick a's update adds one that sorts before it, drops c's and pauses d's: the new one waits
    // for the next frame, the other two are skipped at once.
    bool changeOnce = true;
    a->onUpdate = [&] {
        log.push_back("a");
        if (!changeOnce)
            return;
        // The flag is cleared before the changes, so later ticks only log.
        changeOnce = false;
        make("early", -1);
        c->unscheduleUpdate();
        d->pause();
    };
    log.clear();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    log.clear();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"early", "a", "b"}));

    // Between frames: d comes back in its old place, b goes.
    d->resume();
    // Equal priorities run in the order they were added, which is why the resumed d still follows
    // a and the place of b simply closes up.
    b->unscheduleUpdate();
    log.clear();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"early", "a", "d"}));

    // A tick inside a tick, after an update was added in the outer one, walks the updates of that moment;
    // the outer tick then goes on with its own.
    bool nestOnce = true;
    d->onUpdate = [&] {
        log.push_back("d");
        if (!nestOnce)
            return;
        // Cleared before the nested update, which calls this same function again and would
        // otherwise recurse without end.
        nestOnce = false;
        make("late", 1);
        log.push_back("(");
        // The inner tick includes the update just added, so it logs early, a, d, late. The outer
        // tick began before that addition and ends after d without running it.
        Director::getInstance()->getScheduler()->update(FRAME);
        log.push_back(")");
    };
    a->onUpdate = [&log] { log.push_back("a"); };
    log.clear();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"early", "a", "d", "(", "early", "a", "d", "late", ")"}));
    log.clear();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"early", "a", "d", "late"}));
}

// The 0.5 s timer needs 30 frames: 20 run before the pause, 100 pass during it, 9 more make 29,
// and the last step completes the count.
TEST_F(Timers, PauseAndResumeByTargetKeepTheTimersPlace) {
    Node* node = addNode();
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 0.5f, "half");
    step(20);
    node->pause();
    step(100);
    EXPECT_EQ(fired, 0);
    node->resume();
    step(9);
    EXPECT_EQ(fired, 0);
    step();
    EXPECT_EQ(fired, 1) << "paused time does not count";
}

TEST_F(Timers, RescheduleKeepsTheTimerAndUnscheduleAllStopsEverything) {
    Node* node = addNode();
    int a = 0;
    int b = 0;
    node->schedule([&](float) { ++a; }, 0.f, "a");
    node->schedule([&](float) { ++a; }, 0.f, "a"); // same key: still one timer
    // An interval of exactly one frame must fire as often as an interval of 0, with no frame lost
    // to rounding.
    node->schedule([&](float) { ++b; }, 1.f / 60.f, "b");
    node->scheduleUpdate();
    step(3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    node->unscheduleAllCallbacks();
    step(3);
    EXPECT_EQ(a + b, 6);
    EXPECT_EQ(Director::getInstance()->getScheduler()->hasUpdate(node), false);
}

TEST_F(Timers, ALongFrameCatchesUpIntervalTimers) {
    Node* node = addNode();
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 0.1f, "tick");
    // One frame of 0.35 s covers three intervals of 0.1 s and leaves 0.05 s. The remainder is
    // carried over, so the next 0.05 s completes a fourth interval.
    step(1, 0.35f);
    EXPECT_EQ(fired, 3);
    step(1, 0.05f);
    EXPECT_EQ(fired, 4);
}

TEST_F(Timers, TimersMadeInATickWaitForTheNextFrameAndOnesDroppedInItDoNotFire) {
    Node* node = addNode();
    std::vector<std::string> fired;
    bool made = false;
    // The first timer adds enough timers to move the list, and drops the one after it.
    node->schedule(
        [&](float) {
            fired.push_back("first");
            // This timer fires again in the second frame, where it must not add the forty timers
            // anew.
            if (made)
                return;
            made = true;
            // The index is captured by value, because the new timers run after this loop has
            // ended.
            for (int i = 0; i < 40; ++i)
                node->schedule([&, i](float) { fired.push_back("new" + std::to_string(i)); }, 0.f, 0, 0.f,
                               "new" + std::to_string(i));
            node->unschedule("second");
        },
        "first");
    node->schedule([&](float) { fired.push_back("second"); }, "second");
    step();
    EXPECT_EQ(fired, std::vector<std::string>{"first"});
    fired.clear();
    step();
    // The first timer again plus forty one-shot timers, in the order they were added.
    ASSERT_EQ(fired.size(), 41u);
    EXPECT_EQ(fired.front(), "first");
    EXPECT_EQ(fired[1], "new0");
    EXPECT_EQ(fired.back(), "new39");
}

} // namespace
} // namespace engine::test
