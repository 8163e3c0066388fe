#pragma once

#include "engine/PointerSet.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Runs per-frame updates and timers. The director owns one (`Director::getScheduler()`) and ticks it
/// once per frame; nodes use it through `Node::scheduleUpdate` / `Node::schedule`.
///
/// Every entry belongs to a target (any address: a node, the action manager) and can be paused, resumed
/// and removed by target. A target's pause state outlives its entries, until `forgetTarget`.
class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = std::numeric_limits<unsigned>::max();
    /// The priority of system updates (the action manager): before everything else.
    static constexpr int PRIORITY_SYSTEM = std::numeric_limits<int>::min();

    using Callback = std::function<void(float)>;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// One frame: the per-frame updates by priority (lower first; equal priorities in order of
    /// scheduling), then the timers in order of scheduling. Entries added during the tick first run in
    /// the next one; entries removed during the tick do not run again, even in this one.
    void update(float dt);

    /// A per-frame update of `target`, replacing any earlier one of the same target.
    void scheduleUpdate(const void* target, int priority, const Callback& callback);
    void unscheduleUpdate(const void* target);
    bool hasUpdate(const void* target) const;

    /// A timer of `target` named `key`: `callback(elapsed since last call)` runs every `interval` seconds
    /// (0: every frame), the first time after `delay` seconds, `repeat` + 1 times in all. Scheduling an
    /// existing key again only changes its interval.
    void schedule(const Callback& callback, const void* target, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    /// The update and every timer of `target`.
    void unscheduleAllForTarget(const void* target);
    /// Every entry of every target (the action manager's too).
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;
    /// Unschedules everything of `target` and drops its pause state (an object at the same address later
    /// starts afresh). Called when a node dies.
    void forgetTarget(const void* target);

    /// Multiplies every dt (1 = real speed).
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    /// Number of live entries (updates and timers).
    std::size_t getEntryCount() const;

private:
    struct Entry;

    std::shared_ptr<Entry> findTimer(const std::string& key, const void* target) const;
    /// The updates of `order` and the timers, as one tick runs them.
    void tick(const std::vector<Entry*>& order, float dt);
    /// A tick inside a tick: it walks a list of the updates of its own.
    void nestedUpdate(float dt);
    static void snapshot(const std::vector<std::shared_ptr<Entry>>& list, std::vector<Entry*>& copy);
    void retire(Entry& entry);
    void sweep();
    void markPaused(const void* target, bool paused);
    /// One bit of 64 for a target, chosen by its address.
    static std::uint64_t markOf(const void* target);
    /// False when no entry, live or removed and not yet swept, belongs to `target`.
    bool mayHaveEntries(const void* target) const;

    std::vector<std::shared_ptr<Entry>> m_updates; // sorted by priority, then sequence
    std::vector<std::shared_ptr<Entry>> m_timers;  // in order of scheduling
    std::vector<Entry*> m_updateOrder;             // m_updates as plain pointers, walked by a tick
    bool m_updateOrderStale = false;               // m_updates changed since m_updateOrder was built
    PointerSet<void> m_paused;
    unsigned long long m_nextSequence = 1;
    float m_timeScale = 1.f;
    int m_tickDepth = 0;
    bool m_sweepDue = false; // an entry was marked removed since the last sweep
    // The marks of every target with entries (and perhaps of some without since the last sweep): the
    // nodes that come and go, pausing, resuming and dying by the thousand, have none, and are let by
    // without a walk of the lists when their mark is not among these.
    std::uint64_t m_targetMarks = 0;
};

} // namespace engine
