/*
 * Counts how many fixed-rate steps have fallen due since an origin. start() sets the origin,
 * advance() hands out the steps due but not yet taken, and untilNextStep() gives the wait for the
 * one after them.
 */
#include "engine/desktop/FixedStepClock.hpp"

#include <algorithm>

namespace engine::desktop {

namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

} // namespace

FixedStepClock::FixedStepClock(int stepsPerSecond, int maxStepsPerBatch)
    : m_rate(std::max(1, stepsPerSecond)), m_maxSteps(std::max(1, maxStepsPerBatch)) {}

void FixedStepClock::start(Duration now) {
    m_origin = now;
    m_taken = 0;
}

FixedStepClock::Duration FixedStepClock::dueTime(std::int64_t index) const {
    // Rounded up, so that a step is never due before its time.
    return m_origin + Duration((index * kNanosPerSecond + m_rate - 1) / m_rate);
}

int FixedStepClock::advance(Duration now) {
    const std::int64_t elapsed = (now - m_origin).count();
    if (elapsed <= 0) {
        return 0; // a clock that went back owes nothing
    }
    // Seconds and remainder are multiplied apart to keep the products small. At 60 steps per
    // second, 1.5 s gives 60 + 30 = 90, less those taken.
    const std::int64_t due =
        elapsed / kNanosPerSecond * m_rate + elapsed % kNanosPerSecond * m_rate / kNanosPerSecond - m_taken;
    if (due <= 0) {
        return 0;
    }
    // Too far behind: restarting at now drops the backlog beyond this batch.
    if (due > m_maxSteps) {
        start(now);
        return m_maxSteps;
    }
    m_taken += due;
    return static_cast<int>(due);
}

FixedStepClock::Duration FixedStepClock::untilNextStep(Duration now) const {
    return std::max(Duration(0), dueTime(m_taken + 1) - now);
}

} // namespace engine::desktop
