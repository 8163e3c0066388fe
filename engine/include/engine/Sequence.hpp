#pragma once

#include "engine/ActionInterval.hpp"
#include "engine/BlockPool.hpp"
#include "engine/RefPtr.hpp"

#include <initializer_list>
#include <span>
#include <vector>

namespace engine {

/// Runs actions one after another. The time a step leaves over in the frame it ends goes to the next
/// step in the same frame, so a chain keeps exact time and zero-duration steps run in the frame the step
/// before them ends. If a step's callback stops the sequence (or removes its node with clean-up), the
/// steps after it do not run.
class Sequence final : public ActionInterval {
public:
    /// Null entries are skipped; null (logged) when nothing is left.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(std::span<FiniteTimeAction* const> actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    /// `step`, for the engine's own step paths, which call it directly (defined with them).
    inline float stepSequence(float dt, double time);
    Sequence* clone() const override;
    /// The reversed steps in reverse order; null when a step has no reverse.
    Sequence* reverse() const override;

    std::size_t getStepCount() const { return m_actions.size(); }

private:
    Sequence() { m_kind = StepKind::Sequence; }
    bool initWithActions(std::span<FiniteTimeAction* const> actions);

    std::vector<RefPtr<FiniteTimeAction>, PoolAllocator<RefPtr<FiniteTimeAction>>> m_actions;
    /// The loop that runs steps in turn, starting them as it reaches them.
    float stepParts(float time);
    /// Books a step of `action`, the current part: true when the part ended and the next one is due,
    /// false when this frame's stepping is over.
    bool partEnded(FiniteTimeAction* action);

    /// Makes `action` (or null) the started step.
    void setStarted(FiniteTimeAction* action) {
        m_started = action;
        m_startedPlain =
            action != nullptr && action->isLeafInterval() ? static_cast<ActionInterval*>(action) : nullptr;
    }

    std::size_t m_current = 0;
    FiniteTimeAction* m_started = nullptr;    // the current step once it has started, else null
    ActionInterval* m_startedPlain = nullptr; // the same when it is a plain interval, else null
};

} // namespace engine
