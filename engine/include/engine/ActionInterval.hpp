#pragma once

#include "engine/Action.hpp"

namespace engine {

/// An action that changes its target over `duration` seconds. Leaf actions implement `update(progress)`
/// (0 at the start, exactly 1 in the frame they finish); composite ones override `step` and set a step
/// kind of their own in their constructor, since the step paths step a plain interval by a direct call.
class ActionInterval : public FiniteTimeAction {
public:
    /// Timing tolerance: an action whose accumulated time is this close to its duration is finished.
    static constexpr double TIME_EPSILON = 1e-6;

    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        m_elapsed = 0.0;
        m_done = false;
    }
    float step(float dt) override;
    /// The step of a plain interval, as `step` does it, for the engine's own step paths, which call it
    /// directly (defined with them, in the engine's sources); `time` is `dt` as a double, converted once
    /// for all the actions of a frame.
    inline float stepPlain(float dt, double time);
    /// Sets the target's properties for `progress` in [0, 1]. Default: nothing.
    virtual void update(float progress);

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

protected:
    ActionInterval() { m_kind = StepKind::Interval; }
    // Inline, as every interval made goes through it.
    bool initWithDuration(float duration) {
        m_duration = duration > 0.f ? duration : 0.f;
        m_seconds = m_duration;
        return true;
    }
    double m_elapsed = 0.0; // the time stepped since the start; compounds go by their parts' own
    double m_seconds = 0.0; // the duration, as the double the frame's arithmetic takes it in

private:
    // A sequence steps its started part, which is never done, with the two halves of `stepPlain`.
    friend class Sequence;

    /// The time of a step of an interval that is not done: true when it reaches the end, which
    /// `finish` then applies; else the progress is applied and false.
    inline bool advance(double time);
    /// `update`, called directly for the kinds the step paths know.
    inline void updateByKind(float progress);
    /// The step that reaches the end: the end value, and the time left over.
    float finish();
};

} // namespace engine
