#pragma once

#include <chrono>
#include <cstdint>

namespace engine::desktop {

// Turns real time into whole logic steps of a fixed length, so that the game advances the same on every
// machine: a fast one waits for the next step, a slow one runs several steps before it draws. Times are
// whatever the caller reads (a steady clock in the window, made-up ones in tests).
//
// Steps are counted from the start as whole multiples of 1/rate s, so that no rounding builds up. When more
// than the cap fall due at once (a stall: a dragged window, a debugger, a loaded machine), the cap is run and
// the rest of that time is let go, so that a slow machine never falls further behind with each batch.
class FixedStepClock {
public:
    using Duration = std::chrono::nanoseconds;

    FixedStepClock(int stepsPerSecond, int maxStepsPerBatch);

    // The moment the first step starts counting from.
    void start(Duration now);
    // The number of whole steps due at `now` (at most the cap), taken as run.
    int advance(Duration now);
    // How long from `now` until the next step falls due (zero when one is due already).
    Duration untilNextStep(Duration now) const;

    float stepSeconds() const { return 1.f / static_cast<float>(m_rate); }
    int maxStepsPerBatch() const { return m_maxSteps; }

private:
    // When step `index` (counted from the origin) falls due.
    Duration dueTime(std::int64_t index) const;

    int m_rate;
    int m_maxSteps;
    Duration m_origin{0};
    std::int64_t m_taken = 0; // steps run since the origin
};

} // namespace engine::desktop
