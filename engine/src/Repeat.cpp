#include "engine/Repeat.hpp"

#include "ActionSteps.hpp"
#include "engine/Logger.hpp"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (action == nullptr) {
        logError("Repeat::create: null action");
        return nullptr;
    }
    auto* repeat = new (std::nothrow) Repeat();
    if (repeat != nullptr) {
        repeat->m_inner.reset(action);
        repeat->m_times = times;
    }
    return autoreleaseIfOk(repeat,
                           repeat != nullptr && repeat->initWithDuration(action->getDuration() * times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_inner->startWithTarget(target);
}

void Repeat::stop() {
    if (m_inner->getTarget() != nullptr)
        m_inner->stop();
    ActionInterval::stop();
}

float Repeat::step(float dt) {
    if (m_done)
        return dt;
    float time = dt;
    if (m_times == 0) {
        m_done = true;
        return time;
    }
    while (true) {
        const float left = m_inner->step(time);
        if (m_target == nullptr)
            return 0.f;
        if (!m_inner->isDone())
            return 0.f;
        m_inner->stop();
        if (++m_completed >= m_times) {
            m_done = true;
            return left;
        }
        m_inner->startWithTarget(m_target);
        time = left;
    }
}

Repeat* Repeat::clone() const {
    return create(m_inner->clone(), m_times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = m_inner->reverse();
    return r != nullptr ? create(r, m_times) : nullptr;
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (action == nullptr) {
        logError("RepeatForever::create: null action");
        return nullptr;
    }
    auto* repeat = new (std::nothrow) RepeatForever();
    if (repeat != nullptr)
        repeat->m_inner.reset(action);
    return autoreleaseIfOk(repeat, repeat != nullptr);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (m_inner->getTarget() != nullptr)
        m_inner->stop();
    Action::stop();
}

float RepeatForever::step(float dt) {
    return stepForever(dt, dt);
}

float RepeatForever::nextRounds(float left) {
    // A round shorter than a frame repeats within the frame; a round of no duration runs once a frame so
    // that the loop ends. The frame's first round was stepped already; 1000 at most.
    for (int rounds = 1;; ++rounds) {
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        if (rounds == 1000 || m_inner->getDuration() <= 0.f || left <= 0.f)
            return 0.f;
        left = stepFinite(m_inner.get(), left, left);
        if (m_target == nullptr || !m_inner->isDone())
            return 0.f;
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(m_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r != nullptr ? create(r) : nullptr;
}

} // namespace engine
