#pragma once

#include "engine/ActionInterval.hpp"

namespace engine {

/// Turns the node by `degrees` (clockwise positive) from its rotation at the start.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    RotateBy() = default;
    float m_start = 0.f;
    float m_delta = 0.f;
};

/// Turns the node to `degrees`, the short way round.
class RotateTo : public RotateBy {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    RotateTo* clone() const override;
    RotateTo* reverse() const override;

private:
    RotateTo() = default;
    float m_end = 0.f;
};

} // namespace engine
