#pragma once

#include "base/CommandLine.h"

#include <functional>
#include <memory>
#include <span>
#include <string>

namespace engine {
class ApplicationDelegate;
}

namespace engine::desktop {

class StepObserver;

// What the desktop executable is told on its command line:
//   --writable DIR    where the game writes its files (default: the engine's XDG data directory)
//   --resources DIR   where the game's pictures and sounds are (default: the engine's resource root)
//   --scale F         window size as a fraction of 720 x 1280 (default: the size the window was left at, else
//                     as large as fits the screen, at most 1)
//   --headless        no window and no sound: the same fixed steps of the animation interval, without
//                     waiting, each after the pictures asked for before it have loaded
//   --frames N        headless: stop after N frames (default: run until the director ends)
//   --save-frame FILE write the last frame drawn as a PNG when the run ends (headless runs then draw)
struct DesktopOptions {
    std::string writableDir;
    std::string resourceDir;
    float scale = 0.f; // 0: fit the screen
    bool headless = false;
    long frames = 0;
    std::string saveFrame;
    // Told of every logic step; not owned.
    StepObserver* stepObserver = nullptr;
};

// The options above, for a program that reads them with options of its own.
std::span<const base::OptionSpec> desktopOptionSpecs();
// The desktop options among those read; false with a message naming a bad value.
bool desktopOptionsFrom(const base::CommandLine& line, DesktopOptions& options, std::string& error);
// Parses argv[1..] for the desktop options alone; false with a message naming the bad option.
bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options, std::string& error);

// Runs the application: refuses to start (a message on standard error, and in a message box for a windowed
// run) when no writable folder is known — neither --writable, GLIMMERDEEP_WRITABLE_DIR, XDG_DATA_HOME nor
// HOME (exit 2) — or when another copy holds the folder's lock (exit 1); clears the temporary files that
// saves cut short left in the folder; installs the desktop backends in the director (software renderer,
// FreeType fonts, libcurl HTTP, and for windowed runs SDL_mixer audio and the SDL window), launches the
// delegate, runs frames until the director ends, the window is closed or SIGINT/SIGTERM arrives, then
// terminates the application so the delegate's teardown runs. Returns the process exit code (0 normal end, 1
// failure).
int runDesktopApp(const DesktopOptions& options, ApplicationDelegate& delegate);
// The same with a delegate made once the folder is claimed and the backends are installed, and destroyed
// after the application's teardown, before the folder is let go: a game whose delegate opens its files
// when it is made needs this one. The window's size and whether it fills the screen are remembered in the
// settings store for the next run (--scale overrides the size).
using DelegateFactory = std::function<std::unique_ptr<ApplicationDelegate>()>;
int runDesktopApp(const DesktopOptions& options, const DelegateFactory& makeDelegate);
// Reads the command line first: --help and --version print and return 0, a bad one prints the usage and
// returns 2.
int runDesktopApp(int argc, const char* const* argv, ApplicationDelegate& delegate);

} // namespace engine::desktop
