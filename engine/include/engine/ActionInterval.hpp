#pragma once

#include "engine/Action.hpp"

#include <algorithm>

namespace engine {

/// An action that changes its target over `duration` seconds. Leaf actions implement `update(progress)`
/// (0 at the start, exactly 1 in the frame they finish); composite ones override `step` and clear
/// `m_leafInterval` in their constructor, since a sequence steps a leaf interval by a direct call.
class ActionInterval : public FiniteTimeAction {
public:
    /// Timing tolerance: an action whose accumulated time is this close to its duration is finished.
    static constexpr double TIME_EPSILON = 1e-6;

    void startWithTarget(Node* target) override;
    float step(float dt) override {
        if (m_done)
            return dt;
        m_elapsed += dt;
        if (m_elapsed + TIME_EPSILON >= m_duration) {
            m_done = true;
            update(1.f);
            return static_cast<float>(std::max(0.0, m_elapsed - m_duration));
        }
        update(static_cast<float>(m_elapsed / m_duration));
        return 0.f;
    }
    /// Sets the target's properties for `progress` in [0, 1]. Default: nothing.
    virtual void update(float progress);
    /// Seconds accumulated since the start.
    float getElapsed() const { return static_cast<float>(m_elapsed); }

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

protected:
    ActionInterval() { m_leafInterval = true; }
    bool initWithDuration(float duration);

    double m_elapsed = 0.0;
};

} // namespace engine
