#pragma once

#include "engine/desktop/FixedStepClock.hpp"

namespace engine::desktop {

// Hears each logic step the desktop loop runs (a recorder numbers the input by them).
class StepObserver {
public:
    virtual ~StepObserver() = default;
    virtual void stepTaken() = 0;
};

// One logic step of the director, after every picture asked for so far has been decoded, so that their
// completions fall on the same step however fast the loader thread is; drawn when `draw`.
void runStep(float seconds, bool draw, StepObserver* observer);

// Runs the steps `clock` owes at `now`, drawing after the last of them only. Returns how many ran.
int runDueSteps(FixedStepClock& clock, FixedStepClock::Duration now, StepObserver* observer);

} // namespace engine::desktop
