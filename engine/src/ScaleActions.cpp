#include "engine/ScaleActions.hpp"

#include "engine/Logger.hpp"
#include "engine/Node.hpp"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new (std::nothrow) ScaleTo();
    if (action != nullptr) {
        action->m_endX = scaleX;
        action->m_endY = scaleY;
    }
    return autoreleaseIfOk(action, action != nullptr && action->initWithDuration(duration));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

ScaleTo* ScaleTo::clone() const {
    return create(m_duration, m_endX, m_endY);
}

ScaleTo* ScaleTo::reverse() const {
    logError("ScaleTo::reverse: an absolute scale has no reverse");
    return nullptr;
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* action = new (std::nothrow) ScaleBy();
    if (action != nullptr) {
        action->m_factorX = factorX;
        action->m_factorY = factorY;
    }
    return autoreleaseIfOk(action, action != nullptr && action->initWithDuration(duration));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    m_endX = m_startX * m_factorX;
    m_endY = m_startY * m_factorY;
}

ScaleBy* ScaleBy::clone() const {
    return create(m_duration, m_factorX, m_factorY);
}

ScaleBy* ScaleBy::reverse() const {
    if (m_factorX == 0.f || m_factorY == 0.f) {
        logError("ScaleBy::reverse: a scale by 0 cannot be undone");
        return nullptr;
    }
    return create(m_duration, 1.f / m_factorX, 1.f / m_factorY);
}

} // namespace engine
