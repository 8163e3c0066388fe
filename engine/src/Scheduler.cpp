// DESIGN
// The scheduler runs in one place of the frame: Director::mainLoop calls update(dt) once. It owns two lists
// of entries, per-frame updates (kept sorted by priority, then by order of scheduling; the action
// manager's is the system one and runs first) and timers (in order of scheduling). Entries are shared
// pointers held by the lists. During a tick the updates are iterated over a list of plain pointers in
// their order, so entries added meanwhile wait for the next frame; the list is kept from tick to tick
// and built again only after the updates changed, since most frames add and remove none. Removal only
// marks an entry, and marked entries are swept once no tick runs (a tick inside a tick does not sweep),
// so every entry of the list, and the callback running, stays alive until the outermost tick ends.
// Pause state is kept per target (not per entry) so that entries added to a paused target start paused;
// each entry carries its target's state, so that a tick reads a flag instead of looking the target up.
// Main thread only.
#include "engine/Scheduler.hpp"

#include "engine/Logger.hpp"

#include <algorithm>

namespace engine {

struct Scheduler::Entry {
    const void* target = nullptr;
    std::string key;
    Callback callback;
    int priority = 0;
    unsigned long long sequence = 0;
    bool removed = false;
    bool paused = false; // the target's pause state, kept in step with m_paused
    // timers
    float interval = 0.f;
    unsigned repeat = 0;
    float delay = 0.f;
    bool useDelay = false;
    double elapsed = 0.0;
    unsigned timesExecuted = 0;
};

namespace {
constexpr double TIMER_EPSILON = 1e-6;
}

// Inline in both callers: the outermost tick, run every frame, then has no call more than it needs.
inline __attribute__((always_inline)) void Scheduler::tick(const std::vector<Entry*>& order, float dt) {
    for (Entry* entry : order) {
        if (entry->removed || entry->paused)
            continue;
        entry->callback(dt);
    }

    // Timers need no list of their own: a new one is only ever appended and nothing leaves the list
    // before the outermost tick ends, so the ones present at the start are the first `timerCount`,
    // walked by index as the list may grow meanwhile.
    const std::size_t timerCount = m_timers.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        Entry* timer = m_timers[i].get();
        if (timer->removed || timer->paused)
            continue;
        timer->elapsed += dt;
        if (timer->useDelay) {
            if (timer->elapsed + TIMER_EPSILON < timer->delay)
                continue;
            const double fired = timer->elapsed;
            timer->elapsed = std::max(0.0, timer->elapsed - timer->delay);
            timer->useDelay = false;
            ++timer->timesExecuted;
            timer->callback(static_cast<float>(fired));
            if (timer->repeat != REPEAT_FOREVER && timer->timesExecuted > timer->repeat)
                retire(*timer);
            continue;
        }
        if (timer->interval <= 0.f) {
            const double fired = timer->elapsed;
            timer->elapsed = 0.0;
            ++timer->timesExecuted;
            timer->callback(static_cast<float>(fired));
            if (timer->repeat != REPEAT_FOREVER && timer->timesExecuted > timer->repeat)
                retire(*timer);
            continue;
        }
        // Catch up when a long frame covers several intervals, but stop as soon as the timer is gone.
        while (!timer->removed && timer->elapsed + TIMER_EPSILON >= timer->interval && !timer->paused) {
            timer->elapsed = std::max(0.0, timer->elapsed - timer->interval);
            ++timer->timesExecuted;
            timer->callback(timer->interval);
            if (timer->repeat != REPEAT_FOREVER && timer->timesExecuted > timer->repeat)
                retire(*timer);
        }
    }
}

void Scheduler::update(float rawDt) {
    const float dt = rawDt * m_timeScale;
    // The updates in their order at the start of the tick, so that call-backs may schedule and
    // unschedule freely (a new update is sorted in among them). The outermost tick walks the list kept
    // from the last one, built again first when the updates changed meanwhile; nothing touches it until
    // the next outermost tick, so a tick inside a tick makes its own, apart, so that the outermost one
    // has no list of its own to set up and free.
    if (m_tickDepth > 0) {
        nestedUpdate(dt);
        return;
    }
    if (m_updateOrderStale) {
        snapshot(m_updates, m_updateOrder);
        m_updateOrderStale = false;
    }
    ++m_tickDepth;
    tick(m_updateOrder, dt);
    --m_tickDepth;
    sweep();
}

void Scheduler::nestedUpdate(float dt) {
    std::vector<Entry*> order;
    snapshot(m_updates, order);
    ++m_tickDepth;
    tick(order, dt);
    --m_tickDepth;
}

void Scheduler::snapshot(const std::vector<std::shared_ptr<Entry>>& list, std::vector<Entry*>& copy) {
    copy.clear();
    for (const std::shared_ptr<Entry>& entry : list)
        copy.push_back(entry.get());
}

void Scheduler::retire(Entry& entry) {
    entry.removed = true;
    m_sweepDue = true;
}

void Scheduler::sweep() {
    if (!m_sweepDue)
        return;
    m_sweepDue = false;
    auto removed = [](const std::shared_ptr<Entry>& e) { return e->removed; };
    const std::size_t updateCount = m_updates.size();
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), removed), m_updates.end());
    if (m_updates.size() != updateCount)
        m_updateOrderStale = true;
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), removed), m_timers.end());
    m_targetMarks = 0;
    for (const std::shared_ptr<Entry>& entry : m_updates)
        m_targetMarks |= markOf(entry->target);
    for (const std::shared_ptr<Entry>& timer : m_timers)
        m_targetMarks |= markOf(timer->target);
}

std::uint64_t Scheduler::markOf(const void* target) {
    return std::uint64_t{1} << ((reinterpret_cast<std::uintptr_t>(target) * 0x9E3779B97F4A7C15ull) >> 58);
}

bool Scheduler::mayHaveEntries(const void* target) const {
    return (m_targetMarks & markOf(target)) != 0;
}

void Scheduler::scheduleUpdate(const void* target, int priority, const Callback& callback) {
    if (!callback) {
        logError("Scheduler::scheduleUpdate: empty callback");
        return;
    }
    unscheduleUpdate(target);
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->callback = callback;
    entry->priority = priority;
    entry->sequence = m_nextSequence++;
    entry->paused = isTargetPaused(target);
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), entry, [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->sequence < b->sequence;
    });
    m_targetMarks |= markOf(target);
    m_updates.insert(pos, std::move(entry));
    m_updateOrderStale = true;
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (const std::shared_ptr<Entry>& entry : m_updates) {
        if (entry->target == target)
            retire(*entry);
    }
    if (m_tickDepth == 0)
        sweep();
}

bool Scheduler::hasUpdate(const void* target) const {
    return std::any_of(m_updates.begin(), m_updates.end(),
                       [target](const auto& e) { return !e->removed && e->target == target; });
}

std::shared_ptr<Scheduler::Entry> Scheduler::findTimer(const std::string& key, const void* target) const {
    for (const std::shared_ptr<Entry>& timer : m_timers) {
        if (!timer->removed && timer->target == target && timer->key == key)
            return timer;
    }
    return nullptr;
}

void Scheduler::schedule(const Callback& callback, const void* target, float interval, unsigned repeat,
                         float delay, const std::string& key) {
    if (!callback) {
        logError("Scheduler::schedule: empty callback for timer '%s'", key.c_str());
        return;
    }
    if (std::shared_ptr<Entry> existing = findTimer(key, target)) {
        existing->interval = std::max(0.f, interval);
        return;
    }
    auto timer = std::make_shared<Entry>();
    timer->target = target;
    timer->key = key;
    timer->callback = callback;
    timer->sequence = m_nextSequence++;
    timer->paused = isTargetPaused(target);
    timer->interval = std::max(0.f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.f, delay);
    timer->useDelay = delay > 0.f;
    m_targetMarks |= markOf(target);
    m_timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (std::shared_ptr<Entry> timer = findTimer(key, target)) {
        retire(*timer);
        if (m_tickDepth == 0)
            sweep();
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    if (mayHaveEntries(target)) {
        for (const std::shared_ptr<Entry>& entry : m_updates) {
            if (entry->target == target)
                retire(*entry);
        }
        for (const std::shared_ptr<Entry>& timer : m_timers) {
            if (timer->target == target)
                retire(*timer);
        }
    }
    if (m_tickDepth == 0)
        sweep();
}

void Scheduler::unscheduleAll() {
    for (const std::shared_ptr<Entry>& entry : m_updates)
        retire(*entry);
    for (const std::shared_ptr<Entry>& timer : m_timers)
        retire(*timer);
    // Every entry is gone, so none needs its pause flag cleared with the set.
    m_paused.clear();
    if (m_tickDepth == 0)
        sweep();
}

void Scheduler::pauseTarget(const void* target) {
    // Most targets that pause and resume are nodes without entries: they make no call to mark them.
    if (m_paused.insert(target) && mayHaveEntries(target))
        markPaused(target, true);
}

void Scheduler::resumeTarget(const void* target) {
    if (m_paused.erase(target) && mayHaveEntries(target))
        markPaused(target, false);
}

void Scheduler::markPaused(const void* target, bool paused) {
    for (const std::shared_ptr<Entry>& entry : m_updates) {
        if (entry->target == target)
            entry->paused = paused;
    }
    for (const std::shared_ptr<Entry>& timer : m_timers) {
        if (timer->target == target)
            timer->paused = paused;
    }
}

bool Scheduler::isTargetPaused(const void* target) const {
    return m_paused.contains(target);
}

void Scheduler::forgetTarget(const void* target) {
    unscheduleAllForTarget(target);
    // Its entries are all gone, so none needs its pause flag changed.
    m_paused.erase(target);
}

std::size_t Scheduler::getEntryCount() const {
    auto live = [](const auto& e) { return !e->removed; };
    return static_cast<std::size_t>(std::count_if(m_updates.begin(), m_updates.end(), live) +
                                    std::count_if(m_timers.begin(), m_timers.end(), live));
}

} // namespace engine
