#include "engine/Sequence.hpp"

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
    m_actions[0]->startWithTarget(target);
    m_currentStarted = true;
}

void Sequence::stop() {
    if (m_current < m_actions.size() && m_currentStarted && m_actions[m_current]->getTarget() != nullptr)
        m_actions[m_current]->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

float Sequence::step(float dt) {
    if (m_done)
        return dt;
    float time = dt;
    while (m_current < m_actions.size()) {
        FiniteTimeAction* action = m_actions[m_current].get();
        if (!m_currentStarted) {
            action->startWithTarget(m_target);
            m_currentStarted = true;
        }
        const float left = action->isLeafInterval()
                               ? static_cast<ActionInterval*>(action)->ActionInterval::step(time)
                               : action->step(time);
        if (m_target == nullptr)
            return 0.f; // stopped from inside the step (node removed with clean-up, actions stopped)
        if (!action->isDone()) {
            m_elapsed += time;
            return 0.f;
        }
        action->stop();
        m_elapsed += time - left;
        ++m_current;
        m_currentStarted = false;
        time = left;
    }
    m_done = true;
    return time;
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
