/*
 * Runs the engine one frame per mainLoop() and owns the scene stack and the shared services. Scene
 * changes and functions handed over by other threads are only queued when asked for; the frame
 * then applies the scene changes, runs the functions, updates the scheduler, draws, and clears the
 * autorelease pool, in that order. Once m_endRequested is set, the next mainLoop() calls purge()
 * instead of running a frame.
 */
#include "engine/Director.hpp"

#include "engine/AutoreleasePool.hpp"
#include "engine/FixedMetricFontRenderer.hpp"
#include "engine/Logger.hpp"
#include "engine/RecordingAudioEngine.hpp"
#include "engine/RecordingHttpClient.hpp"
#include "engine/Renderer.hpp"
#include "engine/Scene.hpp"
#include "engine/TextureCache.hpp"

namespace engine {

Director::Director() : m_textureCache(std::make_unique<TextureCache>()) {
    m_fontRenderer = std::make_shared<FixedMetricFontRenderer>();
    m_audioEngine = std::make_shared<RecordingAudioEngine>();
    m_httpClient = std::make_shared<RecordingHttpClient>();
    // Actions are driven by an ordinary scheduler entry, so whoever unschedules everything must
    // add it again, as purge() does.
    m_scheduler.scheduleUpdate(&m_actionManager, Scheduler::PRIORITY_SYSTEM,
                               [this](float dt) { m_actionManager.update(dt); });
}

// ---- scenes ---------------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr) {
        logError("Director::replaceScene: null scene; the running scene stays");
        return;
    }
    // The queue holds a reference, since a freshly created scene may have no owner but the
    // autorelease pool, which can be cleared before the change is applied.
    m_pendingChanges.push_back({SceneChange::Replace, RefPtr<Scene>(scene)});
}

void Director::pushScene(Scene* scene) {
    if (scene == nullptr) {
        logError("Director::pushScene: null scene");
        return;
    }
    m_pendingChanges.push_back({SceneChange::Push, RefPtr<Scene>(scene)});
}

void Director::popScene() {
    m_pendingChanges.push_back({SceneChange::Pop, nullptr});
}

void Director::enterScene(Scene* scene) {
    // Set before the call-backs, so code in onEnter() already finds this scene as the running one.
    m_runningScene.reset(scene);
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::exitScene(Scene* scene, bool cleanup) {
    // The call-backs may drop the last other reference to the scene, so one is held until they are
    // done.
    RefPtr<Scene> keep(scene);
    scene->onExitTransitionDidStart();
    scene->onExit();
    if (cleanup)
        scene->cleanup();
}

void Director::applyChange(const PendingChange& change) {
    switch (change.change) {
    case SceneChange::Replace: {
        RefPtr<Scene> old = m_runningScene;
        if (old)
            exitScene(old.get(), true);
        // Only the top of the stack is exchanged: with A below B, replacing by C leaves A below C.
        // `old` keeps the former scene alive until the new one has entered.
        if (!m_sceneStack.empty())
            m_sceneStack.back() = change.scene;
        else
            m_sceneStack.push_back(change.scene);
        enterScene(change.scene.get());
        break;
    }
    case SceneChange::Push:
        // No cleanup here: the covered scene stays on the stack and is entered again when the one
        // above it is popped.
        if (m_runningScene)
            exitScene(m_runningScene.get(), false);
        m_sceneStack.push_back(change.scene);
        enterScene(change.scene.get());
        break;
    case SceneChange::Pop: {
        if (m_sceneStack.empty())
            return;
        RefPtr<Scene> old = m_sceneStack.back();
        m_sceneStack.pop_back();
        exitScene(old.get(), true);
        // Cleared before end(), so that purge() does not exit the popped scene a second time.
        m_runningScene.reset();
        if (m_sceneStack.empty()) {
            end();
            return;
        }
        enterScene(m_sceneStack.back().get());
        break;
    }
    }
}

void Director::applyPendingSceneChange() {
    // Changes asked for while applying (in onEnter / onExit) wait for the next frame.
    std::vector<PendingChange> changes;
    changes.swap(m_pendingChanges);
    for (const PendingChange& change : changes)
        applyChange(change);
}

// ---- canvas ---------------------------------------------------------------------------------------------

void Director::setView(View* view) {
    m_view.reset(view);
}

Size Director::getWinSize() const {
    return m_view ? m_view->getDesignResolutionSize() : Size(720.f, 1280.f);
}

Size Director::getVisibleSize() const {
    return m_view ? m_view->getVisibleSize() : Size(720.f, 1280.f);
}

Point Director::getVisibleOrigin() const {
    return m_view ? m_view->getVisibleOrigin() : Point::ZERO;
}

// ---- frame loop -----------------------------------------------------------------------------------------

void Director::performFunctionInMainThread(std::function<void()> function) {
    if (!function)
        return;
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back(std::move(function));
    // Raised under the lock, after the push, so a raised flag means that the queue has something
    // in it.
    m_queued.store(true, std::memory_order_release);
}

void Director::runQueuedFunctions() {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard lock(m_queueMutex);
        functions.swap(m_queue);
        // Lowered in the same locked step as the swap. A function added afterwards raises it again
        // and so cannot be missed.
        m_queued.store(false, std::memory_order_relaxed);
    }
    // Run after the lock is released, so a function may queue another one; that one waits for the
    // next frame.
    for (auto& function : functions)
        function();
}

void Director::mainLoop(float dt, bool draw) {
    // Acted on at the start of a frame because the request can come from deep inside a scene
    // change, as when the last scene is popped; the rest of that frame still runs.
    if (m_endRequested) {
        m_endRequested = false;
        purge();
        m_ended = true;
        if (m_view)
            m_view->end();
        return;
    }
    // While not animating, scene changes and queued functions wait and neither time nor the frame
    // count moves on, but the pool is still emptied.
    if (!m_animating) {
        AutoreleasePool::getInstance().clear();
        return;
    }
    m_deltaTime = dt;
    // Nearly every frame has no scene change, no function queued and, headless, nothing to draw: it then
    // makes no call for any of them. The queue is looked at through its flag, not its lock.
    if (!m_pendingChanges.empty())
        applyPendingSceneChange();
    if (m_queued.load(std::memory_order_acquire))
        runQueuedFunctions();
    m_scheduler.update(dt);
    if (draw && m_renderer)
        drawScene();
    ++m_frameCount;
    m_totalTime += dt;
    // Comes last, so objects made during the frame without an owner live until all its steps are
    // over.
    AutoreleasePool::getInstance().clear();
}

void Director::drawScene() {
    if (m_renderer && m_runningScene) {
        m_renderer->beginFrame(getWinSize(), Colour4(0, 0, 0, 255));
        m_runningScene->visit(*m_renderer, AffineTransform::IDENTITY);
        m_renderer->endFrame();
        if (m_view)
            m_view->present();
    }
}

// Tears down from the users to the services: scenes exit and are cleaned up while scheduler,
// actions, listeners and textures still work, and these are emptied afterwards. The Director stays
// usable, as the action manager is scheduled anew.
void Director::purge() {
    m_pendingChanges.clear();
    if (m_runningScene) {
        RefPtr<Scene> running = m_runningScene;
        exitScene(running.get(), true);
    }
    m_runningScene.reset();
    // Scenes further down the stack left the stage when they were covered; clean them up too.
    for (const RefPtr<Scene>& scene : m_sceneStack)
        scene->cleanup();
    m_sceneStack.clear();
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.clear();
        m_queued.store(false, std::memory_order_relaxed);
    }
    m_softKeyboard.detach(m_softKeyboard.getAttachedField());
    m_actionManager.removeAllActions();
    m_scheduler.unscheduleAll();
    m_scheduler.scheduleUpdate(&m_actionManager, Scheduler::PRIORITY_SYSTEM,
                               [this](float dt) { m_actionManager.update(dt); });
    m_eventDispatcher.removeAllEventListeners();
    m_textureCache->removeAllTextures();
    AutoreleasePool::getInstance().clear();
}

void Director::setFontRenderer(std::shared_ptr<FontRenderer> fontRenderer) {
    // Null brings back the default, so m_fontRenderer is never left empty here; the audio engine
    // and HTTP client setters work the same way.
    m_fontRenderer = fontRenderer ? std::move(fontRenderer) : std::make_shared<FixedMetricFontRenderer>();
}

void Director::setAudioEngine(std::shared_ptr<AudioEngine> audioEngine) {
    m_audioEngine = audioEngine ? std::move(audioEngine) : std::make_shared<RecordingAudioEngine>();
}

void Director::setHttpClient(std::shared_ptr<HttpClient> httpClient) {
    m_httpClient = httpClient ? std::move(httpClient) : std::make_shared<RecordingHttpClient>();
}

void Director::reset() {
    // Goes first, so the scenes exit while the view, fonts and audio they were using are still in
    // place.
    purge();
    m_textureCache->setMissingImagePlaceholder(false);
    m_renderer.reset();
    setFontRenderer(nullptr);
    setAudioEngine(nullptr);
    setHttpClient(nullptr);
    m_view.reset();
    m_scheduler.setTimeScale(1.f);
    m_animationInterval = 1.0 / 60.0;
    m_animating = true;
    m_endRequested = false;
    m_ended = false;
    m_displayStats = false;
    m_frameCount = 0;
    m_totalTime = 0.0;
    m_deltaTime = 0.f;
    AutoreleasePool::getInstance().clear();
}

} // namespace engine
