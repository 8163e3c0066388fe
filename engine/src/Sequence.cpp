/*
 * Runs finite actions one after another on one node, with the references to them stored in the
 * same memory block as the sequence. create counts the non-null actions and passes that count to
 * both the allocation and the constructor. stepParts then spends each slice of time: what one step
 * leaves over goes to the next. m_current is the index of the step in turn, and m_started is null
 * until that step has been started.
 */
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
    std::size_t count = 0;
    for (FiniteTimeAction* action : actions)
        count += action != nullptr ? 1 : 0;
    if (count == 0) {
        logError("Sequence::create: no actions");
        return nullptr;
    }
    // The constructor writes one Part behind the object for each non-null action, so the
    // allocation must be given the same count.
    auto* sequence = new (count, std::nothrow) Sequence(actions, count);
    return autoreleaseIfOk(sequence, sequence != nullptr);
}

// The steps follow the object in its block, where the object's own size leaves them aligned.
static_assert(sizeof(Sequence) % alignof(RefPtr<FiniteTimeAction>) == 0);

Sequence::Sequence(std::span<FiniteTimeAction* const> actions, std::size_t count) {
    m_kind = StepKind::Sequence;
    float duration = 0.f;
    Part* part = parts();
    for (FiniteTimeAction* action : actions) {
        if (action == nullptr)
            continue;
        // No Part exists in this memory yet, so it is constructed in place; assigning would treat
        // raw bytes as a live reference.
        new (part++) Part(action);
        duration += action->getDuration();
    }
    m_count = static_cast<std::uint32_t>(count);
    initWithDuration(duration);
}

// The parts are not members, so nothing destroys them unless this loop does.
Sequence::~Sequence() {
    Part* part = parts();
    for (std::uint32_t i = 0; i < m_count; ++i) // first to last, as the steps were given
        part[i].~Part();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    // The first step starts now, so it captures the node as it is when the sequence is run.
    setStarted(parts()[0].get());
    m_started->startWithTarget(target);
}

void Sequence::stop() {
    // A step without a target has been stopped already and must not be stopped twice.
    if (m_started != nullptr && m_started->getTarget() != nullptr)
        m_started->stop();
    setStarted(nullptr);
    ActionInterval::stop();
}

float Sequence::step(float dt) {
    return stepSequence(dt, dt);
}

// With steps of 0.5 s and 1 s, a first call with 0.7 ends the first step with 0.2 left, starts the
// second, steps it by 0.2 and returns 0, as it still runs. Only when the last step has ended is
// the unused time returned.
float Sequence::stepParts(float time) {
    while (m_current < m_count) {
        FiniteTimeAction* action = parts()[m_current].get();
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

// Ends the running step early and lets the following steps use the time it hands back.
float Sequence::endStartedPart(ActionInterval* action) {
    const float left = action->finish();
    return partEnded(action) ? stepParts(left) : 0.f;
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
    for (const Part& action : std::span(parts(), m_count))
        copies.push_back(action->clone());
    return create(copies);
}

// Steps A, B, C become C, B, A, each reversed. One step that has no reverse makes the whole result
// null.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // The test comes before the decrement, so the unsigned index runs from m_count - 1 down to 0
    // without wrapping in the body.
    for (std::uint32_t i = m_count; i-- > 0;) {
        FiniteTimeAction* r = parts()[i]->reverse();
        if (r == nullptr)
            return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

} // namespace engine
