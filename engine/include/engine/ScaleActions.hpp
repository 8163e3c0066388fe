#pragma once

#include "engine/ActionInterval.hpp"
#include "engine/Node.hpp"

namespace engine {

/// Scales the node to the given scale (uniform or per axis).
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    /// Final, and here, so that the step paths make a scale's frame with a direct, inlined call.
    void update(float progress) final {
        if (progress >= 1.f) {
            m_target->setScale(m_endX, m_endY);
            return;
        }
        m_target->setScale(m_startX + (m_endX - m_startX) * progress,
                           m_startY + (m_endY - m_startY) * progress);
    }
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;

protected:
    ScaleTo() { m_kind = StepKind::Scale; }
    float m_startX = 1.f, m_startY = 1.f;
    float m_endX = 1.f, m_endY = 1.f;
};

/// Multiplies the node's scale by the given factors over the duration.
class ScaleBy final : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;

private:
    ScaleBy() = default;
    float m_factorX = 1.f, m_factorY = 1.f;
};

} // namespace engine
