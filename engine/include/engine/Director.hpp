#pragma once

#include "engine/ActionManager.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Geometry.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Scheduler.hpp"
#include "engine/SoftKeyboard.hpp"
#include "engine/View.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioEngine;
class FontRenderer;
class HttpClient;
class Renderer;
class Scene;
class TextureCache;

/// Runs the scenes and the frame loop. One per process (`Director::getInstance()`), main thread only
/// except `performFunctionInMainThread`.
///
/// One frame is `mainLoop(dt)`, in this order:
///   1. a scene change asked for since the last frame takes effect (the old scene leaves the stage,
///      the new one enters; no transition);
///   2. functions queued with `performFunctionInMainThread` run, in order;
///   3. the scheduler ticks: actions first, then per-frame updates, then timers;
///   4. the running scene is drawn when a renderer is set (and the view presents it), unless the caller
///      asks for logic alone (a loop catching up on several steps draws only after the last);
///   5. the autorelease pool is drained.
/// While the animation is stopped a frame only drains the pool. Time is whatever `dt` says: tests step
/// 1/60 s frames by hand.
///
/// The director also holds the services game code reaches without knowing the backend: the renderer
/// (none by default: nothing is drawn), the font renderer (a fixed-metric stand-in), the audio engine
/// (a recording stand-in) and the HTTP client (a recording stand-in).
class Director {
public:
    static Director* getInstance() {
        // Never destroyed: nodes released during process exit still reach the scheduler and friends.
        // Here in the header, as every action run and every node made asks for it.
        static Director* director = new Director();
        return director;
    }

    // ---- scenes -----------------------------------------------------------------------------------------
    /// Starts the first scene (or replaces the running one) at the next frame. Several changes asked for
    /// within one frame are applied in order.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the next frame; the old scene is cleaned up and released.
    void replaceScene(Scene* scene);
    /// Puts `scene` on top of the running one at the next frame; the one below leaves the stage (without
    /// clean-up) and enters again when this one is popped.
    void pushScene(Scene* scene);
    /// Removes the running scene at the next frame and resumes the one below; with none below the
    /// director ends.
    void popScene();
    /// The scene on stage (the one being replaced, until the next frame). Null before the first.
    Scene* getRunningScene() const { return m_runningScene.get(); }
    /// True while a scene change waits for the next frame.
    bool hasPendingSceneChange() const { return !m_pendingChanges.empty(); }
    /// Scenes on the stack, the running one included.
    std::size_t getSceneCount() const { return m_sceneStack.size(); }

    // ---- canvas -----------------------------------------------------------------------------------------
    /// The view; null until set (game start-up creates a headless one when the platform gave none).
    View* getView() const { return m_view.get(); }
    /// Retained.
    void setView(View* view);
    /// The design canvas (720 by 1280 unless the view says otherwise).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;

    // ---- frame loop -------------------------------------------------------------------------------------
    /// Runs one frame of `dt` seconds (see above); with `draw` false the scene is not drawn.
    void mainLoop(float dt, bool draw = true);
    /// Draws the running scene as it stands, when a renderer is set (and the view presents it).
    void drawScene();
    /// The frame interval the loop should keep (seconds); a backend sleeps accordingly.
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double getAnimationInterval() const { return m_animationInterval; }
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    /// Ends the application: at the next frame everything is purged and `isEnded()` turns true; the
    /// backend then leaves its loop.
    void end() { m_endRequested = true; }
    bool isEnded() const { return m_ended; }
    void setDisplayStats(bool show) { m_displayStats = show; }
    bool isDisplayStats() const { return m_displayStats; }
    /// Frames run so far (stopped frames excluded) and the time they covered.
    std::uint64_t getFrameCount() const { return m_frameCount; }
    double getTotalTime() const { return m_totalTime; }
    /// The dt of the frame being run.
    float getDeltaTime() const { return m_deltaTime; }

    /// Thread-safe: queues `function` to run on the main thread at the start of the next frame.
    void performFunctionInMainThread(std::function<void()> function);

    // ---- parts ------------------------------------------------------------------------------------------
    Scheduler* getScheduler() { return &m_scheduler; }
    ActionManager* getActionManager() { return &m_actionManager; }
    EventDispatcher* getEventDispatcher() { return &m_eventDispatcher; }
    SoftKeyboard* getSoftKeyboard() { return &m_softKeyboard; }
    TextureCache* getTextureCache() const { return m_textureCache.get(); }

    Renderer* getRenderer() const { return m_renderer.get(); }
    void setRenderer(std::shared_ptr<Renderer> renderer) { m_renderer = std::move(renderer); }
    FontRenderer* getFontRenderer() const { return m_fontRenderer.get(); }
    /// Null restores the fixed-metric stand-in.
    void setFontRenderer(std::shared_ptr<FontRenderer> fontRenderer);
    AudioEngine* getAudioEngine() const { return m_audioEngine.get(); }
    /// Null restores the recording stand-in.
    void setAudioEngine(std::shared_ptr<AudioEngine> audioEngine);
    HttpClient* getHttpClient() const { return m_httpClient.get(); }
    /// Null restores the recording stand-in.
    void setHttpClient(std::shared_ptr<HttpClient> httpClient);

    /// Back to a fresh state for the next test: scenes leave the stage and are released, timers,
    /// actions, listeners, queued functions and cached textures are dropped, the pool is drained, the
    /// services are the stand-ins again, the view is dropped and the animation runs.
    void reset();

private:
    enum class SceneChange { Replace, Push, Pop };
    struct PendingChange {
        SceneChange change;
        RefPtr<Scene> scene;
    };

    Director();
    ~Director() = delete;

    void applyPendingSceneChange();
    void runQueuedFunctions();
    void purge();
    void applyChange(const PendingChange& change);
    void enterScene(Scene* scene);
    void exitScene(Scene* scene, bool cleanup);

    Scheduler m_scheduler;
    ActionManager m_actionManager;
    EventDispatcher m_eventDispatcher;
    SoftKeyboard m_softKeyboard;
    std::unique_ptr<TextureCache> m_textureCache;

    std::vector<RefPtr<Scene>> m_sceneStack;
    RefPtr<Scene> m_runningScene;
    std::vector<PendingChange> m_pendingChanges; // applied in order at the start of the next frame

    RefPtr<View> m_view;
    std::shared_ptr<Renderer> m_renderer;
    std::shared_ptr<FontRenderer> m_fontRenderer;
    std::shared_ptr<AudioEngine> m_audioEngine;
    std::shared_ptr<HttpClient> m_httpClient;

    std::mutex m_queueMutex;
    std::vector<std::function<void()>> m_queue; // guarded by m_queueMutex
    std::atomic<bool> m_queued{false};          // m_queue is not empty; written under m_queueMutex

    double m_animationInterval = 1.0 / 60.0;
    bool m_animating = true;
    bool m_endRequested = false;
    bool m_ended = false;
    bool m_displayStats = false;
    std::uint64_t m_frameCount = 0;
    double m_totalTime = 0.0;
    float m_deltaTime = 0.f;
};

} // namespace engine
