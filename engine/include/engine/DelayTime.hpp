#pragma once

#include "engine/ActionInterval.hpp"

namespace engine {

/// Does nothing for `duration` seconds.
class DelayTime final : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;

private:
    DelayTime() { m_kind = StepKind::Delay; }
};

} // namespace engine
