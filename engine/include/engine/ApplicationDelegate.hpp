#pragma once

namespace engine {

/// What the game's application object implements; the platform glue calls it through `Application`.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    /// The engine is ready: set up the canvas and start the first scene (or queue what leads to it).
    /// Returning false ends the application.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The app went to the background (window minimised, phone screen left).
    virtual void applicationDidEnterBackground() = 0;
    /// The app is coming back.
    virtual void applicationWillEnterForeground() = 0;
    /// Last call before the engine shuts down (the delegate is destroyed after it).
    virtual void applicationWillTerminate() {}
};

} // namespace engine
