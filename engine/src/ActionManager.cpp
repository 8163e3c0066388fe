// DESIGN
// The action manager is ticked by the scheduler as its first, system-priority update of every frame.
// It keeps one flat list of (action, target) entries in the order the actions were started, so that
// actions of different nodes finishing in the same frame call back in a deterministic order (the order
// the game started them). Both the action and the target are retained while the entry lives: a
// call-back may remove its own node or stop its own sequence without anything being freed under the
// running step. During a tick only the entries present at its start advance; removal marks an entry
// (and stops its action at once) and the list is swept after the tick, so no entry is destroyed while a
// tick runs: its action and target stay alive without the tick taking references of its own. Pause
// state is per target: the paused targets are a set, and each entry carries its target's state,
// so that a tick reads a flag per entry instead of looking the target up. Main thread only.
#include "engine/ActionManager.hpp"

#include "ActionSteps.hpp"
#include "engine/Action.hpp"
#include "engine/Logger.hpp"
#include "engine/Node.hpp"

#include <algorithm>

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) {
        logError("ActionManager::addAction: null action or target");
        return;
    }
    if (action->getTarget() != nullptr) {
        logError("ActionManager::addAction: the action is already running; run a clone() instead");
        return;
    }
    if (paused)
        pauseTarget(target);
    m_entries.push_back(Entry{RefPtr<Action>(action), RefPtr<Node>(target),
                              isTargetPaused(target) ? Entry::PAUSED : std::uint8_t{0}});
    ++target->m_actionEntries;
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr)
        return;
    for (Entry& entry : m_entries) {
        if (!entry.removed() && entry.action.get() == action) {
            retire(entry);
            action->stop();
            break;
        }
    }
    sweep();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (hasNoActions(target))
        return;
    // Stopping may run nothing of the game's, but keep the loop index-based in case stops add actions.
    // The node counts its live entries, so the walk goes from its first to its last one (one it has in
    // another manager keeps the count up, and the walk then goes to the end).
    for (std::size_t i = firstLiveEntryOf(target); i < m_entries.size() && target->m_actionEntries != 0;
         ++i) {
        if (!m_entries[i].removed() && m_entries[i].target.get() == target) {
            retire(m_entries[i]);
            RefPtr<Action> action = m_entries[i].action;
            action->stop();
        }
    }
    sweep();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        if (!entry.removed() && entry.target.get() == target && entry.action->getTag() == tag) {
            retire(entry);
            RefPtr<Action> action = entry.action;
            action->stop();
            break;
        }
    }
    sweep();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].removed() && m_entries[i].target.get() == target &&
            m_entries[i].action->getTag() == tag) {
            retire(m_entries[i]);
            RefPtr<Action> action = m_entries[i].action;
            action->stop();
        }
    }
    sweep();
}

void ActionManager::removeAllActions() {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].removed()) {
            retire(m_entries[i]);
            RefPtr<Action> action = m_entries[i].action;
            action->stop();
        }
    }
    m_pausedTargets.clear();
    sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& entry : m_entries) {
        if (!entry.removed() && entry.target.get() == target && entry.action->getTag() == tag)
            return entry.action.get();
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    if (hasNoActions(target))
        return 0;
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(),
                      [target](const Entry& e) { return !e.removed() && e.target.get() == target; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.removed(); }));
}

std::size_t ActionManager::getNumberOfFiniteActionsInTarget(const Node* target) const {
    if (hasNoActions(target))
        return 0;
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [target](const Entry& e) {
            return !e.removed() && e.target.get() == target && !e.action->isInfinite();
        }));
}

bool ActionManager::hasFiniteActionsWithin(const Node* root, bool skipPaused) const {
    for (const Entry& entry : m_entries) {
        if (entry.removed() || entry.action->isInfinite() || (skipPaused && entry.paused()))
            continue;
        for (const Node* node = entry.target.get(); node != nullptr; node = node->getParent()) {
            if (node == root)
                return true;
        }
    }
    return false;
}

std::vector<Action*> ActionManager::getActionsOfTarget(const Node* target) const {
    std::vector<Action*> actions;
    for (const Entry& entry : m_entries) {
        if (!entry.removed() && entry.target.get() == target)
            actions.push_back(entry.action.get());
    }
    return actions;
}

void ActionManager::pauseTarget(const Node* target) {
    if (m_pausedTargets.insert(target))
        markPaused(target, true);
}

void ActionManager::resumeTarget(const Node* target) {
    if (m_pausedTargets.erase(target))
        markPaused(target, false);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return m_pausedTargets.contains(target);
}

void ActionManager::markPaused(const Node* target, bool paused) {
    if (hasNoActions(target))
        return;
    // Only live entries are read for their pause state; the walk goes from the node's first live one to
    // its last.
    unsigned left = target->m_actionEntries;
    for (std::size_t i = firstLiveEntryOf(target); i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        if (entry.removed() || entry.target.get() != target)
            continue;
        entry.setPaused(paused);
        if (--left == 0)
            break;
    }
}

std::size_t ActionManager::firstLiveEntryOf(const Node* target) const {
    // A node's live entries are mostly its latest actions, near the end of the list: look from the end
    // until all it counts are seen (when some are in another manager, they never are, and the search
    // goes to the start). No live entry of it lies before the one found.
    std::size_t first = m_entries.size();
    unsigned seen = 0;
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        if (!m_entries[i].removed() && m_entries[i].target.get() == target) {
            first = i;
            if (++seen == target->m_actionEntries)
                break;
        }
    }
    return first;
}

void ActionManager::forgetTarget(const Node* target) {
    removeAllActionsFromTarget(target);
    resumeTarget(target);
}

void ActionManager::update(float dt) {
    ++m_updateDepth;
    const std::size_t count = m_entries.size();
    const double time = dt;
    for (std::size_t i = 0; i < count; ++i) {
        // By index, never by reference: the step may add entries, which can move the list. The entry
        // itself lives until the sweep after the tick and keeps the action and its node alive meanwhile.
        if (m_entries[i].flags != 0) // removed or paused
            continue;
        Action* action = m_entries[i].action.get();
        if (stepAction(action, dt, time) && action->isDone() && !m_entries[i].removed()) {
            retire(m_entries[i]);
            action->stop();
        }
    }
    --m_updateDepth;
    sweep();
}

void ActionManager::retire(Entry& entry) {
    entry.flags |= Entry::REMOVED;
    --entry.target->m_actionEntries;
    ++m_retired;
}

bool ActionManager::hasNoActions(const Node* target) {
    return target == nullptr || target->m_actionEntries == 0;
}

void ActionManager::sweepRetired() {
    // Dropping an entry may free its node, whose destructor comes back here: take the dead entries out
    // first, so the list is consistent by the time they are destroyed. The live ones close up in place
    // and the dead ones wait in a list kept from sweep to sweep, so a frame's sweep allocates nothing.
    auto live = m_entries.begin();
    while (live != m_entries.end() && !live->removed())
        ++live;
    if (live == m_entries.end())
        return;
    std::vector<Entry> dead = std::move(m_spareEntries); // a sweep from a destructor below gets none
    dead.clear();
    for (auto it = live; it != m_entries.end(); ++it) {
        if (it->removed())
            dead.push_back(std::move(*it));
        else
            *live++ = std::move(*it);
    }
    m_entries.erase(live, m_entries.end());
    m_retired = 0; // before the dead go: their destructors may retire more
    dead.clear();
    m_spareEntries = std::move(dead);
}

} // namespace engine
