#pragma once

#include "engine/Action.hpp"

namespace engine {

/// An action that changes its target over `duration` seconds. Leaf actions implement `update(progress)`
/// (0 at the start, exactly 1 in the frame they finish); composite ones override `step`.
class ActionInterval : public FiniteTimeAction {
public:
    /// Timing tolerance: an action whose accumulated time is this close to its duration is finished.
    static constexpr double TIME_EPSILON = 1e-6;

    void startWithTarget(Node* target) override;
    float step(float dt) override;
    /// Sets the target's properties for `progress` in [0, 1]. Default: nothing.
    virtual void update(float progress);
    /// Seconds accumulated since the start.
    float getElapsed() const { return static_cast<float>(m_elapsed); }

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

protected:
    ActionInterval() = default;
    bool initWithDuration(float duration);

    double m_elapsed = 0.0;
};

} // namespace engine
