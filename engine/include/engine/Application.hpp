#pragma once

namespace engine {

class ApplicationDelegate;

/// The platform glue's entry to the game: holds the delegate and forwards the life-cycle calls. The
/// desktop backend (or a headless runner) calls `launch()`, then steps `Director::mainLoop` until the
/// director has ended, calling `enterBackground` / `enterForeground` on window events, and `terminate()`
/// at the end.
class Application {
public:
    static Application& getInstance();

    /// Not owned.
    void setDelegate(ApplicationDelegate* delegate) { m_delegate = delegate; }
    ApplicationDelegate* getDelegate() const { return m_delegate; }

    /// Calls `applicationDidFinishLaunching`; false when there is no delegate or it failed.
    bool launch();
    void enterBackground();
    void enterForeground();
    /// Calls `applicationWillTerminate` and purges the director (scenes, timers, actions, caches).
    void terminate();
    bool isInBackground() const { return m_inBackground; }

private:
    ApplicationDelegate* m_delegate = nullptr;
    bool m_inBackground = false;
};

} // namespace engine
