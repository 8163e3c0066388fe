/*
 * Runs several finite actions side by side on one node and is done when the last of them is. Its
 * duration is that of the longest action. m_finished runs parallel to m_actions and marks those
 * already ended and stopped, so step and stop pass over them; startWithTarget must fill it before
 * the first step.
 */
#include "engine/Spawn.hpp"

#include "engine/Logger.hpp"

#include <algorithm>

namespace engine {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::span<FiniteTimeAction* const>(actions.begin(), actions.size()));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return create(std::span<FiniteTimeAction* const>(actions));
}

Spawn* Spawn::create(std::span<FiniteTimeAction* const> actions) {
    auto* spawn = new (std::nothrow) Spawn();
    return autoreleaseIfOk(spawn, spawn != nullptr && spawn->initWithActions(actions));
}

bool Spawn::initWithActions(std::span<FiniteTimeAction* const> actions) {
    float duration = 0.f;
    m_actions.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        // Null entries are skipped; a list with nothing else in it makes the creation fail.
        if (action == nullptr)
            continue;
        m_actions.emplace_back(action);
        duration = std::max(duration, action->getDuration());
    }
    if (m_actions.empty()) {
        logError("Spawn::create: no actions");
        return false;
    }
    return initWithDuration(duration);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Sized and cleared on each start, so the same spawn can run again.
    m_finished.assign(m_actions.size(), false);
    for (const RefPtr<FiniteTimeAction>& action : m_actions)
        action->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        // Before the first start m_finished is empty, so the size test keeps the index in range
        // and no action is stopped.
        if (i < m_finished.size() && !m_finished[i] && m_actions[i]->getTarget() != nullptr)
            m_actions[i]->stop();
    }
    ActionInterval::stop();
}

// With actions of 0.3 s and 0.5 s, a first step of 0.6 leaves 0.3 and 0.1. The smaller, 0.1, is
// returned, because the spawn itself lasts as long as its longest action.
float Spawn::step(float dt) {
    if (m_done)
        return dt;
    float leftover = dt;
    bool allFinished = true;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i])
            continue;
        const float left = m_actions[i]->step(dt);
        // The action's step may have stopped this spawn, so nothing more is stepped.
        if (m_target == nullptr)
            return 0.f;
        if (m_actions[i]->isDone()) {
            m_actions[i]->stop();
            m_finished[i] = true;
            leftover = std::min(leftover, left);
        } else {
            allFinished = false;
        }
    }
    if (!allFinished)
        return 0.f;
    m_done = true;
    return leftover;
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const RefPtr<FiniteTimeAction>& action : m_actions)
        copies.push_back(action->clone());
    return create(copies);
}

// Each action is reversed in its place, as order does not matter when they start together. One
// without a reverse makes the result null.
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const RefPtr<FiniteTimeAction>& action : m_actions) {
        FiniteTimeAction* r = action->reverse();
        if (r == nullptr)
            return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

} // namespace engine
