// The step paths of the kinds of action nearly every frame steps (see StepKind): a plain interval,
// a sequence of them and a repeat forever of either. They are inline here, and forced inline, so that
// the action manager steps these kinds, and a move's or a scale's update, within its own loop, without
// a call; what happens once per action or part (its end, the start of the next part) is left to calls.
// Each path computes exactly what the virtual `step` of its kind computes, which calls it too.
#pragma once

#include "engine/DelayTime.hpp"
#include "engine/MoveActions.hpp"
#include "engine/Repeat.hpp"
#include "engine/ScaleActions.hpp"
#include "engine/Sequence.hpp"

namespace engine {

[[gnu::always_inline]] inline void ActionInterval::updateByKind(float progress) {
    switch (m_kind) {
    case StepKind::Delay:
        break; // a delay's update does nothing
    case StepKind::Move:
        static_cast<MoveBy*>(this)->MoveBy::update(progress);
        break;
    case StepKind::Scale:
        static_cast<ScaleTo*>(this)->ScaleTo::update(progress);
        break;
    default:
        update(progress);
    }
}

[[gnu::always_inline]] inline bool ActionInterval::advance(double time) {
    m_elapsed += time;
    if (m_elapsed + TIME_EPSILON >= m_seconds)
        return true;
    if (m_kind != StepKind::Delay) // a delay needs no progress
        updateByKind(static_cast<float>(m_elapsed / m_seconds));
    return false;
}

[[gnu::always_inline]] inline float ActionInterval::stepPlain(float dt, double time) {
    if (m_done)
        return dt;
    return advance(time) ? finish() : 0.f;
}

/// One step of an action that ends.
[[gnu::always_inline]] inline float stepFinite(FiniteTimeAction* action, float dt, double time);

[[gnu::always_inline]] inline bool Sequence::stepWithinPart(float dt, double time, float& left) {
    // Most frames step a plain interval that started earlier and does not end in this frame: that case
    // is taken here, the rest by the loop. A sequence that is done has no started step.
    // The started step is never done (a step that ends stops being the started one), so only whether
    // it reaches its end in this frame needs looking at.
    ActionInterval* action = m_startedPlain;
    if (action == nullptr) {
        left = m_done ? dt : stepParts(dt);
        return false;
    }
    if (!action->advance(time))
        return true;
    left = endStartedPart(action);
    return false;
}

[[gnu::always_inline]] inline float Sequence::stepSequence(float dt, double time) {
    float left = 0.f;
    return stepWithinPart(dt, time, left) ? 0.f : left;
}

[[gnu::always_inline]] inline float RepeatForever::stepForever(float dt, double time) {
    ActionInterval* inner = m_inner.get();
    float left = 0.f;
    if (inner->getStepKind() == StepKind::Sequence) {
        if (static_cast<Sequence*>(inner)->stepWithinPart(dt, time, left))
            return 0.f; // the round goes on
    } else {
        left = stepFinite(inner, dt, time);
    }
    if (m_target == nullptr || !inner->isDone())
        return 0.f;
    return nextRounds(left);
}

// The kinds are tried in the order of how often a frame steps them.
[[gnu::always_inline]] inline float stepFinite(FiniteTimeAction* action, float dt, double time) {
    if (action->getStepKind() == StepKind::Sequence)
        return static_cast<Sequence*>(action)->stepSequence(dt, time);
    if (action->isLeafInterval())
        return static_cast<ActionInterval*>(action)->stepPlain(dt, time);
    return action->step(dt);
}

/// One step of any action; `time` is `dt` as a double, converted once for a whole frame. False when
/// the action cannot have ended in it (a repeat forever never does).
[[gnu::always_inline]] inline bool stepAction(Action* action, float dt, double time) {
    const StepKind kind = action->getStepKind();
    if (kind == StepKind::Sequence) {
        static_cast<Sequence*>(action)->stepSequence(dt, time);
        return true;
    }
    if (kind == StepKind::RepeatForever) {
        static_cast<RepeatForever*>(action)->stepForever(dt, time);
        return false;
    }
    if (kind == StepKind::Other)
        action->step(dt);
    else
        static_cast<ActionInterval*>(action)->stepPlain(dt, time); // the kinds left are the plain ones
    return true;
}

} // namespace engine
