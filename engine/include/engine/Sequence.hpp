#pragma once

#include "engine/ActionInterval.hpp"
#include "engine/BlockPool.hpp"
#include "engine/RefPtr.hpp"

#include <cstdint>
#include <initializer_list>
#include <new>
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
    /// `stepSequence`, true when the frame stayed within the started plain step (which then used all
    /// of it and goes on), else false with the time left in `left`.
    inline bool stepWithinPart(float dt, double time, float& left);
    Sequence* clone() const override;
    /// The reversed steps in reverse order; null when a step has no reverse.
    Sequence* reverse() const override;

    std::size_t getStepCount() const { return m_count; }

    ~Sequence() override;
    using Object::operator delete; // which the block's own delete below would hide

private:
    using Part = RefPtr<FiniteTimeAction>;

    // The steps live right after the object, in its own block: a sequence is made with room for the
    // number it holds, so making and dropping one takes and gives back a single block.
    static void* operator new(std::size_t size, std::size_t parts, const std::nothrow_t&) noexcept {
        return BlockPool::tryAllocate(size + parts * sizeof(Part));
    }
    static void operator delete(void* block, std::size_t, const std::nothrow_t&) noexcept {
        BlockPool::deallocate(block);
    }

    /// Takes the non-null `actions`, `count` of them, as its steps.
    Sequence(std::span<FiniteTimeAction* const> actions, std::size_t count);
    Part* parts() { return std::launder(reinterpret_cast<Part*>(this + 1)); }
    const Part* parts() const { return std::launder(reinterpret_cast<const Part*>(this + 1)); }
    /// The loop that runs steps in turn, starting them as it reaches them.
    float stepParts(float time);
    /// The rest of a frame's step once `action`, the started plain part, reached its end: its end
    /// value, then the steps after it with the time it left. Out of the step paths, which it would
    /// only crowd, as it runs once per part.
    float endStartedPart(ActionInterval* action);
    /// Books a step of `action`, the current part: true when the part ended and the next one is due,
    /// false when this frame's stepping is over.
    bool partEnded(FiniteTimeAction* action);

    /// Makes `action` (or null) the started step.
    void setStarted(FiniteTimeAction* action) {
        m_started = action;
        m_startedPlain =
            action != nullptr && action->isLeafInterval() ? static_cast<ActionInterval*>(action) : nullptr;
    }

    std::uint32_t m_count = 0; // steps in the block after the object
    std::uint32_t m_current = 0;
    FiniteTimeAction* m_started = nullptr;    // the current step once it has started, else null
    ActionInterval* m_startedPlain = nullptr; // the same when it is a plain interval, else null
};

} // namespace engine
