#pragma once

#include "engine/Object.hpp"

#include <cstdint>

namespace engine {

class Node;

/// The kinds of action that the frame's step paths know and step directly, without the virtual `step`
/// and `update`: nearly every step of a frame is one of these, alone or as the part of a sequence or a
/// repeat. A class of such a kind sets it in its constructor and keeps final (or out of reach of
/// subclasses) what the direct path does in its place; every other action is `Other` and is stepped
/// through `step`.
enum class StepKind : std::uint8_t {
    Other,
    Interval, // a plain interval: ActionInterval::step, then its own update
    Delay,    // a plain interval whose update does nothing
    Move,     // MoveBy and MoveTo
    Scale,    // ScaleTo and ScaleBy
    Sequence,
    RepeatForever,
};

/// Base of everything a node can run over time.
///
/// Timing contract: an action advances by the frame's dt (`step`); an action of duration d finishes in
/// the frame in which its accumulated time reaches d (within a microsecond, so that 15 steps of 1/60 s
/// finish a 0.25 s action), lands exactly on its end value, and reports the part of that frame's dt it did
/// not use, which sequences and repeats hand to what comes next. Zero-duration actions (call-backs,
/// show, hide) finish on their first step and use no time, so in a sequence they run in the same frame
/// as the step before them ends.
///
/// An action object runs on one target at a time; `clone()` makes a fresh copy for another.
class Action : public Object {
public:
    static constexpr int INVALID_TAG = -1;

    /// A fresh, unstarted copy (autoreleased).
    virtual Action* clone() const = 0;
    /// The action that undoes this one (autoreleased), or null (logged) for actions without one
    /// (absolute ones such as MoveTo).
    virtual Action* reverse() const;

    /// Binds the action to `target` and captures its start values. Called by the action manager when
    /// the action is run, and by sequences when a step begins. Here, like `stop`, as every part of
    /// every sequence goes through both.
    virtual void startWithTarget(Node* target) { m_target = target; }
    /// Detaches from the target. Called once the action is done or removed.
    virtual void stop() { m_target = nullptr; }
    /// Advances by `dt` seconds; returns the time left over once the action has finished (0 while it
    /// runs). Only the action manager steps actions, and compound actions their parts: the manager's
    /// entry keeps the action alive through its tick, and a compound keeps its parts, so a step's
    /// call-back may drop every other reference to the action.
    virtual float step(float dt) = 0;
    /// True once the action has finished (never for one that repeats forever). Read after every step, so
    /// it is a plain flag that each kind sets, not a virtual call.
    bool isDone() const { return m_done; }
    /// True for actions that never finish by themselves (repeat forever).
    virtual bool isInfinite() const { return false; }

    /// The node it runs on; null before start and after stop.
    Node* getTarget() const { return m_target; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    StepKind getStepKind() const { return m_kind; }

protected:
    Action() = default;

    Node* m_target = nullptr; // not retained: the action manager retains the target while running
    int m_tag = INVALID_TAG;
    bool m_done = false;
    StepKind m_kind = StepKind::Other;
};

/// An action with a known duration in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    /// True for an interval that steps as ActionInterval::step does (not a compound with a step of its
    /// own): a sequence steps such a part with a direct call, and most of a frame's steps are those.
    bool isLeafInterval() const { return m_kind >= StepKind::Interval && m_kind <= StepKind::Scale; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    FiniteTimeAction() = default;
    float m_duration = 0.f;
};

} // namespace engine
