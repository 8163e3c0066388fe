#include "engine/Sequence.hpp"

#include "ActionSteps.hpp"
#include "engine/Logger.hpp"

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::span<FiniteTimeAction* const>(actions.begin(), actions.size()));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return create(std::span<FiniteTimeAction* const>(actions));
}

Sequence* Sequence::create(std::span<FiniteTimeAction* const> actions) {
    auto* sequence = new (std::nothrow) Sequence();
    return autoreleaseIfOk(sequence, sequence != nullptr && sequence->initWithActions(actions));
}

bool Sequence::initWithActions(std::span<FiniteTimeAction* const> actions) {
    float duration = 0.f;
    m_actions.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        if (action == nullptr)
            continue;
        m_actions.emplace_back(action);
        duration += action->getDuration();
    }
    if (m_actions.empty()) {
        logError("Sequence::create: no actions");
        return false;
    }
    return initWithDuration(duration);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    // The first step starts now, so it captures the node as it is when the sequence is run.
    setStarted(m_actions[0].get());
    m_started->startWithTarget(target);
}

void Sequence::stop() {
    if (m_started != nullptr && m_started->getTarget() != nullptr)
        m_started->stop();
    setStarted(nullptr);
    ActionInterval::stop();
}

float Sequence::step(float dt) {
    return stepSequence(dt, dt);
}

float Sequence::stepParts(float time) {
    while (m_current < m_actions.size()) {
        FiniteTimeAction* action = m_actions[m_current].get();
        if (m_started == nullptr) {
            action->startWithTarget(m_target);
            setStarted(action);
        }
        const float left = stepFinite(action, time, time);
        if (!partEnded(action))
            return 0.f;
        time = left;
    }
    m_done = true;
    return time;
}

bool Sequence::partEnded(FiniteTimeAction* action) {
    if (m_target == nullptr)
        return false; // stopped from inside the step (node removed with clean-up, actions stopped)
    if (!action->isDone())
        return false;
    action->stop();
    ++m_current;
    setStarted(nullptr);
    return true;
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const RefPtr<FiniteTimeAction>& action : m_actions)
        copies.push_back(action->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (r == nullptr)
            return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

} // namespace engine
