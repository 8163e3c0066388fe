/*
 * Fades a node's opacity over time. FadeTo runs from the opacity found when it starts to m_to, and
 * FadeIn and FadeOut reuse it with 255 and 0 as the goal. startWithTarget() has to come before
 * update(), which needs the start value it stores.
 */
#include "engine/FadeActions.hpp"

#include "engine/Logger.hpp"
#include "engine/Node.hpp"
#include "engine/Rounding.hpp"

namespace engine {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* action = new (std::nothrow) FadeTo();
    if (action != nullptr)
        action->m_to = opacity;
    return autoreleaseIfOk(action, action != nullptr && action->initWithDuration(duration));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start, not at creation, so the fade picks up from whatever earlier actions left.
    m_from = target->getOpacity();
}

void FadeTo::update(float progress) {
    // The end value is written directly, so neither rounding nor a progress above 1 can miss it.
    if (progress >= 1.f) {
        m_target->setOpacity(m_to);
        return;
    }
    // From 200 to 100 at progress 0.25 this gives 200 - 100 * 0.25 = 175.
    const float value = m_from + (static_cast<float>(m_to) - m_from) * progress;
    m_target->setOpacity(static_cast<std::uint8_t>(roundHalfAway(value)));
}

FadeTo* FadeTo::clone() const {
    return create(m_duration, m_to);
}

FadeTo* FadeTo::reverse() const {
    logError("FadeTo::reverse: an absolute fade has no reverse");
    // The start opacity is not known before the action runs, so callers must be ready for null.
    return nullptr;
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new (std::nothrow) FadeIn();
    if (action != nullptr)
        action->m_to = 255;
    return autoreleaseIfOk(action, action != nullptr && action->initWithDuration(duration));
}

FadeIn* FadeIn::clone() const {
    return create(m_duration);
}

FadeTo* FadeIn::reverse() const {
    // Fades to 0, not back to the opacity from which the fade-in started.
    return FadeOut::create(m_duration);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new (std::nothrow) FadeOut();
    if (action != nullptr)
        action->m_to = 0;
    return autoreleaseIfOk(action, action != nullptr && action->initWithDuration(duration));
}

FadeOut* FadeOut::clone() const {
    return create(m_duration);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(m_duration);
}

} // namespace engine
