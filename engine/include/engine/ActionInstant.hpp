#pragma once

#include "engine/Action.hpp"

namespace engine {

/// A zero-duration action: does its work on its first step and hands the whole dt on.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;

    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;

protected:
    ActionInstant() = default;
    /// The work, done once with the target set.
    virtual void execute() = 0;
};

} // namespace engine
