/*
 * Checks that absolute readings of a clock become whole steps at 60 a second, whatever the
 * display's rate. A clock is built with the rate and a cap of 4 steps, started at an origin, then
 * read with times rather than differences. It remembers what it has given, so the answers depend
 * on the order of the calls.
 */
#include "engine/desktop/FixedStepClock.hpp"

#include <gtest/gtest.h>
#include <vector>

using engine::desktop::FixedStepClock;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

namespace {

// Feeds the clock the times of a run and returns the steps it gave at each.
std::vector<int> stepsAt(FixedStepClock& clock, const std::vector<nanoseconds>& times) {
    std::vector<int> steps;
    for (const nanoseconds t : times) {
        steps.push_back(clock.advance(t));
    }
    return steps;
}

} // namespace

TEST(FixedStepClock, GivesWholeStepsOfTheTimePassed) {
    struct Case {
        const char* what;
        std::vector<nanoseconds> times;
        std::vector<int> steps;
    };
    // A sixtieth of a second is 16'666'666.67 ns; rounded up, the first frame lies just past the
    // first step, where rounding down would leave it short.
    const nanoseconds frame60 = nanoseconds(16'666'667);
    const Case cases[] = {
        {"a 60 Hz display: one step a frame", {frame60, 2 * frame60, 3 * frame60}, {1, 1, 1}},
        {"a 144 Hz display: no step on most frames",
         {milliseconds(7), milliseconds(14), milliseconds(21)},
         {0, 0, 1}},
        {"a 30 Hz display: two steps a frame",
         {milliseconds(34), milliseconds(67), milliseconds(100)},
         {2, 2, 2}},
        {"a late frame is caught up", {frame60, milliseconds(50), milliseconds(67)}, {1, 2, 1}},
        {"a clock that goes back owes nothing", {milliseconds(-5), milliseconds(0)}, {0, 0}},
    };
    for (const Case& c : cases) {
        // A new clock for each case, as steps already given change later answers: in the late case
        // three steps are due at 50 ms and one was given, so 2 come.
        FixedStepClock clock(60, 4);
        clock.start(nanoseconds(0));
        EXPECT_EQ(stepsAt(clock, c.times), c.steps) << c.what;
    }
}

TEST(FixedStepClock, KeepsSixtyStepsASecondWithoutDrift) {
    // A minute of a 144 Hz display, read at uneven moments.
    FixedStepClock clock(60, 4);
    clock.start(nanoseconds(1'000'000'000'000));
    long total = 0;
    for (long frame = 1; frame <= 144 * 60; ++frame) {
        // Adds at most 0.2 ms to frames 6.9 ms apart, so time still rises. Frame 8640 gets 0 and
        // lands exactly on 60 s; steps rounded to 16'666'667 ns would end 1200 ns later and give
        // 3599.
        const nanoseconds jitter((frame % 3) * 100'000);
        total +=
            clock.advance(nanoseconds(1'000'000'000'000) + nanoseconds(frame * 1'000'000'000 / 144) + jitter);
    }
    EXPECT_EQ(total, 60 * 60);
}

TEST(FixedStepClock, AStallRunsTheCapAndLetsTheRestGo) {
    FixedStepClock clock(60, 4);
    clock.start(nanoseconds(0));
    EXPECT_EQ(clock.advance(std::chrono::seconds(2)), 4) << "two seconds behind: only the cap runs";
    // The stall is forgotten: the next step is a whole step after the stall's end.
    EXPECT_EQ(clock.advance(std::chrono::seconds(2) + milliseconds(10)), 0);
    EXPECT_EQ(clock.advance(std::chrono::seconds(2) + milliseconds(17)), 1);
}

TEST(FixedStepClock, TellsHowLongToWait) {
    FixedStepClock clock(60, 4);
    clock.start(nanoseconds(0));
    EXPECT_EQ(clock.untilNextStep(nanoseconds(0)), nanoseconds(16'666'667));
    EXPECT_EQ(clock.advance(milliseconds(20)), 1);
    // The second step is due at 33'333'334 ns, counted from the start and not from the reading at
    // 20 ms.
    EXPECT_EQ(clock.untilNextStep(milliseconds(20)), nanoseconds(33'333'334 - 20'000'000));
    EXPECT_EQ(clock.untilNextStep(milliseconds(40)), nanoseconds(0)) << "a step already due: no wait";
}
