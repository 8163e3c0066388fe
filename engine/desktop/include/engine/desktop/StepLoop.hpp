#pragma once

#include "engine/desktop/FixedStepClock.hpp"

#include <functional>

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

// Runs the steps `clock` owes at `now`, then draws once. A batch ends early (and is drawn) once the director
// has ended or `keepGoing` (when given) says no more, so that no step runs after a close or a stop request
// made during the one before. Returns how many ran.
int runDueSteps(FixedStepClock& clock, FixedStepClock::Duration now, StepObserver* observer,
                const std::function<bool()>& keepGoing = {});

} // namespace engine::desktop
