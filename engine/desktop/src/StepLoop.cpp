/*
 * Advances the director in fixed-length steps: the clock says how many are due, each runs undrawn
 * through runStep, and the scene is drawn once for the batch.
 */
#include "engine/desktop/StepLoop.hpp"

#include "engine/Director.hpp"
#include "engine/TextureCache.hpp"

namespace engine::desktop {

void runStep(float seconds, bool draw, StepObserver* observer) {
    Director* director = Director::getInstance();
    if (director->getTextureCache()->getPendingAsyncCount() > 0) {
        director->getTextureCache()->waitForAsyncLoads();
    }
    director->mainLoop(seconds, draw);
    if (observer != nullptr) {
        observer->stepTaken();
    }
}

int runDueSteps(FixedStepClock& clock, FixedStepClock::Duration now, StepObserver* observer,
                const std::function<bool()>& keepGoing) {
    Director* director = Director::getInstance();
    const int due = clock.advance(now);
    int ran = 0;
    // The first due step runs without asking keepGoing: with 3 due and keepGoing returning false,
    // ran ends at 1.
    while (ran < due && !director->isEnded() && (ran == 0 || !keepGoing || keepGoing())) {
        runStep(clock.stepSeconds(), false, observer);
        ++ran;
    }
    if (ran > 0 && !director->isEnded()) {
        director->drawScene();
    }
    return ran;
}

} // namespace engine::desktop
