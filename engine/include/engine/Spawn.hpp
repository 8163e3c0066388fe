#pragma once

#include "engine/ActionInterval.hpp"
#include "engine/BlockPool.hpp"
#include "engine/RefPtr.hpp"

#include <initializer_list>
#include <span>
#include <vector>

namespace engine {

/// Runs actions at the same time; finishes when the longest has.
class Spawn : public ActionInterval {
public:
    /// Null entries are skipped; null (logged) when nothing is left.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(std::span<FiniteTimeAction* const> actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    Spawn() { m_kind = StepKind::Other; }
    bool initWithActions(std::span<FiniteTimeAction* const> actions);

    std::vector<RefPtr<FiniteTimeAction>, PoolAllocator<RefPtr<FiniteTimeAction>>> m_actions;
    std::vector<bool> m_finished;
};

} // namespace engine
