#include "engine/RotateActions.hpp"

#include "engine/Logger.hpp"
#include "engine/Node.hpp"

#include <cmath>

namespace engine {

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new (std::nothrow) RotateBy();
    if (action != nullptr)
        action->m_delta = degrees;
    return autoreleaseIfOk(action, action != nullptr && action->initWithDuration(duration));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float progress) {
    m_target->setRotation(m_start + m_delta * progress);
}

RotateBy* RotateBy::clone() const {
    return create(m_duration, m_delta);
}

RotateBy* RotateBy::reverse() const {
    return create(m_duration, -m_delta);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new (std::nothrow) RotateTo();
    if (action != nullptr)
        action->m_end = degrees;
    return autoreleaseIfOk(action, action != nullptr && action->initWithDuration(duration));
}

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // The short way round: a turn of at most half a circle either way.
    float delta = std::fmod(m_end - m_start, 360.f);
    if (delta > 180.f)
        delta -= 360.f;
    if (delta < -180.f)
        delta += 360.f;
    m_delta = delta;
}

RotateTo* RotateTo::clone() const {
    return create(m_duration, m_end);
}

RotateTo* RotateTo::reverse() const {
    logError("RotateTo::reverse: an absolute turn has no reverse");
    return nullptr;
}

} // namespace engine
