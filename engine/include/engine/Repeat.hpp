#pragma once

#include "engine/ActionInterval.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

/// Runs an action `times` times in a row, handing leftover time from one round to the next.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

private:
    Repeat() { m_kind = StepKind::Other; }

    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times = 1;
    unsigned m_completed = 0;
};

/// Runs an action over and over until stopped. An inner action of zero duration runs once per frame.
class RepeatForever final : public Action {
public:
    static RepeatForever* create(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    /// `step`, for the engine's own step paths, which call it directly (defined with them).
    inline float stepForever(float dt, double time);
    bool isInfinite() const override { return true; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return m_inner.get(); }

private:
    RepeatForever() { m_kind = StepKind::RepeatForever; }
    /// The rest of a frame's step once the inner action ended with `left` of the frame unused: the next
    /// rounds, as many as fit.
    float nextRounds(float left);

    RefPtr<ActionInterval> m_inner;
};

} // namespace engine
