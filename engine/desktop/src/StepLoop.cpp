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

int runDueSteps(FixedStepClock& clock, FixedStepClock::Duration now, StepObserver* observer) {
    const int steps = clock.advance(now);
    for (int i = 0; i < steps && !Director::getInstance()->isEnded(); ++i) {
        runStep(clock.stepSeconds(), i + 1 == steps, observer);
    }
    return steps;
}

} // namespace engine::desktop
