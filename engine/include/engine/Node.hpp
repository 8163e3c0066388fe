#pragma once

#include "engine/AffineTransform.hpp"
#include "engine/Colour.hpp"
#include "engine/Geometry.hpp"
#include "engine/Object.hpp"
#include "engine/RefPtr.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scheduler;
class Scene;
class Touch;

/// A node of the scene graph.
///
/// Children are kept in drawing order: by local z-order, then by order of arrival (the order in which they
/// were added or last reordered). A node retains its children; removing a child releases it.
///
/// Coordinates: origin bottom left, y up; rotation in degrees, clockwise. A node's own space has its
/// origin at the lower left corner of its content box; the anchor point (fractions of the content size,
/// default (0, 0) for plain nodes, (0.5, 0.5) for sprites and labels) is the point placed at `position`
/// in the parent, and the point about which the node scales and rotates.
///
/// Stage: a node is "running" between `onEnter` and `onExit`, that is while it belongs to the running
/// scene. Timers, actions and listeners of a node that is not running are paused; `onEnter` resumes them
/// and `onExit` pauses them again, so a node built before its scene runs starts moving when the scene
/// starts. `pause()` and `resume()` do the same by hand for one node (not its children).
class Node : public Object {
public:
    static constexpr int INVALID_TAG = -1;
    static constexpr unsigned REPEAT_FOREVER = std::numeric_limits<unsigned>::max();

    /// A plain, empty node.
    static Node* create();
    /// Second construction step; subclasses call the base first. Returns false on failure.
    virtual bool init();
    ~Node() override;

    // ---- children -------------------------------------------------------------------------------------
    /// Adds `child` (retained) at its current local z-order / the given one, with the given tag or name.
    /// Adding a child that already has a parent is a programmer error (logged, ignored).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// Removes `child`; with clean-up its actions and timers (and those of its subtree) are stopped.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    /// Removes this node from its parent, with clean-up.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    /// Changes a child's z-order; it becomes the most recent arrival of that z-order.
    virtual void reorderChild(Node* child, int localZOrder);
    /// Same as `getParent()->reorderChild(this, z)` (or just records z while the node has no parent).
    void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return m_localZOrder; }

    /// The first child (in drawing order) with that tag / name, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    /// The children in drawing order. The vector changes when children are added or removed: iterate
    /// over `getChildrenSnapshot()` when the loop may change the tree.
    const std::vector<Node*>& getChildren() const;
    /// A retained copy of the children in drawing order, safe to iterate while the tree changes.
    std::vector<RefPtr<Node>> getChildrenSnapshot() const;
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    /// The scene this node belongs to (itself for a scene), or null.
    Scene* getScene() const;

    // ---- identity ---------------------------------------------------------------------------------------
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    /// An opaque pointer the node never looks at.
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    /// An object the node keeps retained until replaced or the node dies.
    void setUserObject(Object* object) { m_userObject.reset(object); }
    Object* getUserObject() const { return m_userObject.get(); }

    // ---- geometry ---------------------------------------------------------------------------------------
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Point(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Point(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_anchorPoint; }
    /// The anchor in the node's own coordinates (anchor × content size).
    Point getAnchorPointInPoints() const;
    /// When true the anchor does not move the node: `position` is its lower left corner (scenes and
    /// layers). It still scales and rotates about the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    /// Uniform scale. The scale setters are plain stores, not virtual, since no kind of node reacts to
    /// its scale and scale actions set it in every frame they run.
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY) {
        m_scaleX = scaleX;
        m_scaleY = scaleY;
    }
    void setScaleX(float scaleX) { m_scaleX = scaleX; }
    void setScaleY(float scaleY) { m_scaleY = scaleY; }
    /// The x scale (the uniform one when both are equal).
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    /// Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    // ---- opacity and colour (cascading) ----------------------------------------------------------------
    /// 0 transparent .. 255 opaque. A node is drawn at its displayed opacity: its own times its
    /// parent's displayed opacity / 255 when the parent cascades (the default), else its own.
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return m_opacity; }
    std::uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    /// The tint; displayed colour = own × parent's displayed / 255 per channel when the parent cascades.
    virtual void setColour(const Colour& colour);
    const Colour& getColour() const { return m_colour; }
    Colour getDisplayedColour() const;
    void setCascadeColourEnabled(bool enabled) { m_cascadeColour = enabled; }
    bool isCascadeColourEnabled() const { return m_cascadeColour; }

    // ---- transforms -------------------------------------------------------------------------------------
    /// The content box (0, 0, content size) mapped into the parent's coordinates, as an axis-aligned box.
    Rect getBoundingBox() const;
    /// Maps the node's own coordinates to the parent's.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    /// Maps the node's own coordinates to world (scene / design canvas) coordinates.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    /// World → own coordinates (origin at the lower left of the content box).
    Point convertToNodeSpace(const Point& worldPoint) const;
    /// Own coordinates → world.
    Point convertToWorldSpace(const Point& nodePoint) const;
    /// As above, with the node's anchor point as origin of its own coordinates.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    /// The touch's current location in this node's own coordinates.
    Point convertTouchToNodeSpace(const Touch* touch) const;

    // ---- stage ------------------------------------------------------------------------------------------
    /// Called when the node joins the running scene (children after their parent). Overrides call the
    /// base first.
    virtual void onEnter();
    /// Called after `onEnter` of the whole subtree.
    virtual void onEnterTransitionDidFinish();
    /// Called before `onExit` when the node is about to leave the running scene.
    virtual void onExitTransitionDidStart();
    /// Called when the node leaves the running scene. Overrides call the base (usually last).
    virtual void onExit();
    /// Stops this node's actions and timers and those of its whole subtree.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // ---- actions ----------------------------------------------------------------------------------------
    /// Starts `action` on this node (the action manager retains it) and returns it. It advances from the
    /// next frame's action step, by that frame's full dt.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    /// The first running action with that tag, or null.
    Action* getActionByTag(int tag) const;
    /// Actions of this node that have not finished (paused ones count).
    std::size_t getNumberOfRunningActions() const;

    // ---- scheduling -------------------------------------------------------------------------------------
    /// Calls `update(dt)` every frame (priority 0: after actions, in order of scheduling).
    void scheduleUpdate();
    /// Lower priorities run first; nodes of equal priority in order of scheduling.
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    /// The per-frame step called when `scheduleUpdate` was used. Default: nothing.
    virtual void update(float dt);

    /// A timer named `key`: `callback(elapsed)` runs every `interval` seconds (0: every frame), first
    /// after `delay` seconds, `repeat` + 1 times in all (REPEAT_FOREVER: until unscheduled). Scheduling
    /// the same key again replaces the interval and keeps the timer. The timer sees time from the next
    /// frame on.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    /// Runs `callback` once, `delay` seconds from now (delay 0: on the next frame).
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    /// Every timer of this node, and the per-frame update.
    void unscheduleAllCallbacks();

    /// The director's dispatcher, scheduler and action manager (shortcuts).
    EventDispatcher* getEventDispatcher() const;
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

    // ---- pause ------------------------------------------------------------------------------------------
    /// Freezes this node's timers, actions and event listeners (not those of its children).
    void pause();
    /// Thaws what `pause` froze.
    void resume();

    // ---- drawing ----------------------------------------------------------------------------------------
    /// Draws the subtree: children with negative z-order, this node, then the others. Invisible nodes and
    /// their subtrees are skipped. `parentTransform` maps the parent's coordinates to the world.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    /// This node's own drawing, with `transform` mapping its own coordinates to the world. Default:
    /// nothing. Custom drawing nodes override it and call the renderer's primitives.
    virtual void draw(Renderer& renderer, const AffineTransform& transform);

protected:
    Node();
    /// Sorts the children when an insertion or reorder left them unsorted.
    void sortChildrenIfNeeded() const;

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);

    Node* m_parent = nullptr;              // not retained: the parent owns us
    mutable std::vector<Node*> m_children; // retained
    mutable bool m_childrenDirty = false;
    int m_localZOrder = 0;
    std::uint64_t m_orderOfArrival = 0;

    int m_tag = INVALID_TAG;
    std::string m_name;
    void* m_userData = nullptr;
    RefPtr<Object> m_userObject;

    Point m_position;
    Point m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    float m_rotation = 0.f;
    bool m_ignoreAnchorPointForPosition = false;
    bool m_visible = true;

    std::uint8_t m_opacity = 255;
    Colour m_colour;
    bool m_cascadeOpacity = true;
    bool m_cascadeColour = true;

    bool m_running = false;

    // Actions started on this node and not yet ended or removed, in every action manager together: the
    // manager passes a node with none (most nodes that leave the stage or die) without searching its
    // list.
    friend class ActionManager;
    unsigned m_actionEntries = 0;
    // Listeners registered for this node, in every event dispatcher together: pausing and resuming a node
    // without any (most of them) looks through no listener list.
    friend class EventDispatcher;
    unsigned m_listenerEntries = 0;
};

} // namespace engine
