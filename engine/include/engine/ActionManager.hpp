#pragma once

#include "engine/PointerSet.hpp"
#include "engine/RefPtr.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Action;
class Node;

/// Runs actions on nodes. The director owns one (`Director::getActionManager()`); the scheduler calls
/// `update` first in every frame. Nodes use it through `Node::runAction` and friends.
///
/// Actions advance in the order they were started, whatever their target, so that end callbacks happen
/// in a deterministic order. An action started during a frame first advances in the next frame.
/// A target passed to any function here is a live node (or null).
class ActionManager {
public:
    ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    /// Starts `action` on `target` (both retained until the action ends or is removed); `paused` when the
    /// target is not running.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;
    /// Actions of `target` that will end by themselves (everything but repeat-forever ones).
    std::size_t getNumberOfFiniteActionsInTarget(const Node* target) const;
    /// The target's live actions, in order of starting.
    std::vector<Action*> getActionsOfTarget(const Node* target) const;
    /// True when `root` or a node below it has an action that will end by itself; with `skipPaused`,
    /// those of paused targets do not count. One pass over the actions, whatever the size of the tree.
    bool hasFiniteActionsWithin(const Node* root, bool skipPaused) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;
    /// Removes the target's actions and its pause state.
    void forgetTarget(const Node* target);

    /// One frame: every live action of an unpaused target advances by `dt`; finished ones stop and go.
    void update(float dt);

private:
    struct Entry {
        RefPtr<Action> action;
        RefPtr<Node> target; // retained while the action runs, so a callback may drop the node safely
        // Removed, and the target's pause state (kept in step with m_pausedTargets while the entry
        // lives), as bits of one byte, so that the tick skips an entry that is either with one test.
        static constexpr std::uint8_t REMOVED = 1;
        static constexpr std::uint8_t PAUSED = 2;
        std::uint8_t flags;

        bool removed() const { return (flags & REMOVED) != 0; }
        bool paused() const { return (flags & PAUSED) != 0; }
        void setPaused(bool paused) { flags = paused ? flags | PAUSED : flags & ~PAUSED; }
    };

    void retire(Entry& entry);
    static bool hasNoActions(const Node* target);
    std::size_t firstLiveEntryOf(const Node* target) const;
    /// Takes the removed entries out, unless a tick runs; here, as most frames end none.
    void sweep() {
        if (m_updateDepth == 0 && m_retired != 0)
            sweepRetired();
    }
    void sweepRetired();
    void markPaused(const Node* target, bool paused);

    std::vector<Entry> m_entries;      // in order of starting
    std::vector<Entry> m_spareEntries; // empty; its room serves the next sweep
    PointerSet<Node> m_pausedTargets;
    std::size_t m_retired = 0; // entries marked removed since the last sweep
    int m_updateDepth = 0;
};

} // namespace engine
