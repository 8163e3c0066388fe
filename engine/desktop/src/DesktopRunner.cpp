#include "engine/desktop/DesktopRunner.hpp"

#include "base/CommandLine.h"
#include "engine/Application.hpp"
#include "engine/ApplicationDelegate.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/WritableFolderLock.hpp"
#include "engine/desktop/MixerAudioEngine.hpp"
#include "engine/desktop/SdlView.hpp"
#include "engine/desktop/StepLoop.hpp"
#include "engine/http/CurlHttpClient.hpp"
#include "engine/render/FreeTypeFontRenderer.hpp"
#include "engine/render/SoftwareRenderer.hpp"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

namespace engine::desktop {

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void requestStop(int) {
    g_stopRequested = 1;
}

// SIGINT and SIGTERM ask for a normal end while it lives; the previous handlers come back after.
struct StopSignals {
    StopSignals() {
        g_stopRequested = 0;
        previousInt = std::signal(SIGINT, requestStop);
        previousTerm = std::signal(SIGTERM, requestStop);
    }
    ~StopSignals() {
        std::signal(SIGINT, previousInt);
        std::signal(SIGTERM, previousTerm);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    void (*previousInt)(int) = nullptr;
    void (*previousTerm)(int) = nullptr;
};

bool parseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0';
}

// A machine too slow for 60 steps a second runs at most this many before it draws; beyond that the game
// slows down rather than showing nothing.
constexpr int kMaxStepsPerBatch = 4;

// The largest scale up to 1 at which the window fits the usable screen height.
float fittingScale() {
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.h <= 0) {
        return 0.5f;
    }
    const float scale = static_cast<float>(bounds.h) * 0.95f / 1280.f;
    return std::clamp(scale, 0.25f, 1.f);
}

// Tells the player why the game does not start: on standard error always, and in a message box when a
// window could be shown, since a game started from a menu has no terminal to read.
void tellPlayer(const std::string& message, bool headless) {
    std::fprintf(stderr, "%s\n", message.c_str());
    if (!headless) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Glimmerdeep", message.c_str(), nullptr);
    }
}

// The game keeps its counters, saved games and settings in one folder, and two copies on the same folder
// would write over each other's gold and props. So the folder must be known (never silently the working
// directory) and owned by this copy alone; leftovers of saves cut short are then cleared. 0 when the game
// may start, else the exit code.
int claimWritableFolder(FileUtils& files, WritableFolderLock& lock, bool headless) {
    const std::string folder = files.findWritablePath();
    if (folder.empty()) {
        tellPlayer("Glimmerdeep: neither HOME nor XDG_DATA_HOME is set, so there is no folder for the game's "
                   "files; give one with --writable DIR (or GLIMMERDEEP_WRITABLE_DIR).",
                   headless);
        return 2;
    }
    if (!FileUtils::createDirectory(folder)) {
        tellPlayer("Glimmerdeep: cannot create the folder " + folder + " for the game's files.", headless);
        return 1;
    }
    switch (lock.acquire(folder)) {
    case WritableFolderLock::Result::Acquired:
        FileUtils::removeStaleTempFiles(folder);
        return 0;
    case WritableFolderLock::Result::HeldByAnother: {
        const pid_t holder = lock.holderPid();
        tellPlayer("Glimmerdeep is already running" +
                       (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
                       " with its files in " + folder +
                       ".\nOnly one copy can use them at a time; this one ends.",
                   headless);
        return 1;
    }
    case WritableFolderLock::Result::Failed:
        break;
    }
    if (errno == EROFS || errno == EACCES || errno == EPERM) {
        // Nothing can be written there, by this copy or another: the game runs and keeps nothing.
        logWarning("desktop: %s cannot be written (%s); nothing of this game will be kept", folder.c_str(),
                   std::strerror(errno));
        return 0;
    }
    tellPlayer("Glimmerdeep: cannot lock " + lock.path() + " (" + std::strerror(errno) +
                   "); the game does not start, so that no other copy can write over its files.",
               headless);
    return 1;
}

// The logic runs in fixed steps of the animation interval, whatever the display's rate, and the scene is
// drawn after each batch of them; between batches the loop waits for the next step to fall due.
void runWindowLoop(SdlView& window, StepObserver* observer) {
    using Clock = std::chrono::steady_clock;
    Director* director = Director::getInstance();
    const auto now = [] {
        return std::chrono::duration_cast<FixedStepClock::Duration>(Clock::now().time_since_epoch());
    };
    FixedStepClock clock(static_cast<int>(std::lround(1.0 / director->getAnimationInterval())),
                         kMaxStepsPerBatch);
    clock.start(now());
    while (!director->isEnded() && window.isOpen() && g_stopRequested == 0) {
        window.pollEvents();
        if (!window.isOpen()) {
            break;
        }
        // A close pushed by the game itself, or a stop signal, ends the batch at the step that asked.
        runDueSteps(clock, now(), observer,
                    [] { return g_stopRequested == 0 && SDL_HasEvent(SDL_QUIT) == SDL_FALSE; });
        std::this_thread::sleep_for(clock.untilNextStep(now()));
    }
}

} // namespace

std::span<const base::OptionSpec> desktopOptionSpecs() {
    static constexpr base::OptionSpec kOptions[] = {
        {"writable", 1, "DIR", "where the game writes its files"},
        {"resources", 1, "DIR", "where the game's pictures and sounds are"},
        {"scale", 1, "F", "window size as a fraction of 720 x 1280 (default: as large as fits)"},
        {"headless", 0, "", "no window and no sound, fixed steps"},
        {"frames", 1, "N", "headless: stop after N frames"},
        {"save-frame", 1, "FILE", "write the last frame drawn as a PNG"},
    };
    return kOptions;
}

bool desktopOptionsFrom(const base::CommandLine& line, DesktopOptions& options, std::string& error) {
    for (const base::GivenOption& given : line.options) {
        const std::string& name = given.name;
        const std::string v = given.values.empty() ? std::string() : given.values.front();
        double number = 0.0;
        if (name == "headless") {
            options.headless = true;
        } else if (name == "writable") {
            options.writableDir = v;
        } else if (name == "resources") {
            options.resourceDir = v;
        } else if (name == "save-frame") {
            options.saveFrame = v;
        } else if (name == "scale") {
            if (!parseNumber(v, number) || !(number > 0.0) || number > 4.0) {
                error = "--scale wants a number above 0 and at most 4, not \"" + v + "\"";
                return false;
            }
            options.scale = static_cast<float>(number);
        } else if (name == "frames") {
            if (!parseNumber(v, number) || number < 0.0 ||
                number != static_cast<double>(static_cast<long>(number))) {
                error = "--frames wants a whole number of frames, not \"" + v + "\"";
                return false;
            }
            options.frames = static_cast<long>(number);
        }
    }
    return true;
}

bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options, std::string& error) {
    const base::CommandLine line = base::readCommandLine({"", "", desktopOptionSpecs()}, argc, argv);
    if (line.outcome == base::CommandLine::Outcome::Error) {
        error = line.error;
        return false;
    }
    return desktopOptionsFrom(line, options, error);
}

int runDesktopApp(int argc, const char* const* argv, ApplicationDelegate& delegate) {
    const std::string program = argc > 0 ? argv[0] : "game";
    const base::ProgramSpec programSpec{program, "", desktopOptionSpecs()};
    const base::CommandLine line = base::readCommandLine(programSpec, argc, argv);
    const std::string usage = base::usageText(programSpec);
    if (const std::optional<int> status = base::answerCommandLine(programSpec, line, usage, 2)) {
        return *status;
    }
    DesktopOptions options;
    std::string error;
    if (!desktopOptionsFrom(line, options, error)) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), usage.c_str());
        return 2;
    }
    return runDesktopApp(options, delegate);
}

namespace {

// The window as the player left it, in the settings store.
constexpr const char* kWindowWidthKey = "WindowWidth";
constexpr const char* kWindowHeightKey = "WindowHeight";
constexpr const char* kWindowFullscreenKey = "WindowFullscreen";

// SDL falls back to drivers that show nothing when it finds no display; a player would see a game that
// runs and cannot be seen. Those drivers are used only when asked for by name.
bool isInvisibleVideoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        return true;
    }
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                           std::strcmp(driver, "evdev") == 0;
    return invisible && (asked == nullptr || std::strcmp(asked, driver) != 0);
}

// The window of the last run, or one that fits the screen; --scale wins over both.
RefPtr<SdlView> openWindow(const DesktopOptions& options) {
    SettingsStore& settings = SettingsStore::getInstance();
    int width = settings.getIntegerForKey(kWindowWidthKey, 0);
    int height = settings.getIntegerForKey(kWindowHeightKey, 0);
    const bool fullscreen = settings.getBoolForKey(kWindowFullscreenKey, false);
    // A stored size outside what any screen offers is ignored rather than trusted.
    const bool remembered = width >= 90 && height >= 160 && width <= 16384 && height <= 16384;
    if (options.scale > 0.f || !remembered) {
        const float scale = options.scale > 0.f ? options.scale : fittingScale();
        width = std::max(1, static_cast<int>(std::lround(720.f * scale)));
        height = std::max(1, static_cast<int>(std::lround(1280.f * scale)));
    }
    return RefPtr<SdlView>(SdlView::create("Glimmerdeep", width, height, fullscreen));
}

void rememberWindow(const SdlView& window) {
    int width = 0;
    int height = 0;
    window.getWindowedSize(width, height);
    SettingsStore& settings = SettingsStore::getInstance();
    settings.setIntegerForKey(kWindowWidthKey, width);
    settings.setIntegerForKey(kWindowHeightKey, height);
    settings.setBoolForKey(kWindowFullscreenKey, window.isFullscreen());
    // A failed flush is logged; the window then opens at its default size next time.
    (void)settings.flush();
}

// Lends a delegate made elsewhere to the runner, which then owns only this forwarder.
class BorrowedDelegate : public ApplicationDelegate {
public:
    explicit BorrowedDelegate(ApplicationDelegate& delegate) : m_delegate(delegate) {}
    bool applicationDidFinishLaunching() override { return m_delegate.applicationDidFinishLaunching(); }
    void applicationDidEnterBackground() override { m_delegate.applicationDidEnterBackground(); }
    void applicationWillEnterForeground() override { m_delegate.applicationWillEnterForeground(); }
    void applicationWillTerminate() override { m_delegate.applicationWillTerminate(); }

private:
    ApplicationDelegate& m_delegate;
};

} // namespace

int runDesktopApp(const DesktopOptions& options, ApplicationDelegate& delegate) {
    return runDesktopApp(options, [&delegate] { return std::make_unique<BorrowedDelegate>(delegate); });
}

int runDesktopApp(const DesktopOptions& options, const DelegateFactory& makeDelegate) {
    FileUtils& files = FileUtils::getInstance();
    if (!options.writableDir.empty()) {
        files.setWritablePath(options.writableDir);
    }
    // From the first moment the folder is ours, a stop request ends the run normally, teardown included.
    const StopSignals stopSignals;
    WritableFolderLock folderLock;
    if (const int refused = claimWritableFolder(files, folderLock, options.headless); refused != 0) {
        return refused;
    }
    if (!options.resourceDir.empty()) {
        files.setResourceRoot(options.resourceDir);
    }

    Director* director = Director::getInstance();
    auto renderer = std::make_shared<render::SoftwareRenderer>();
    auto fonts = std::make_shared<render::FreeTypeFontRenderer>();
    if (fonts->isReady()) {
        director->setFontRenderer(fonts);
    } else {
        logWarning("desktop: no system fonts found; text uses fixed metrics");
    }
    director->setHttpClient(std::make_shared<http::CurlHttpClient>(http::HttpSettings::fromEnvironment()));

    RefPtr<SdlView> window;
    if (options.headless) {
        director->setView(View::create());
        if (!options.saveFrame.empty()) {
            director->setRenderer(renderer);
        }
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            logError("desktop: no display (%s); run with --headless", SDL_GetError());
            return 1;
        }
        if (isInvisibleVideoDriver()) {
            logError("desktop: no display found (is DISPLAY or WAYLAND_DISPLAY set?); run with --headless");
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return 1;
        }
        window = openWindow(options);
        SDL_QuitSubSystem(SDL_INIT_VIDEO); // the window holds its own reference to the video subsystem
        if (!window) {
            logError("desktop: cannot open the window; run with --headless");
            return 1;
        }
        window->setFrameSource(&renderer->getCanvas());
        director->setView(window.get());
        director->setRenderer(renderer);
        auto audio = std::make_shared<MixerAudioEngine>();
        if (audio->isReady()) {
            director->setAudioEngine(audio);
        }
    }

    // Made now that the folder is ours and the backends are in: it opens the game's files at once.
    std::unique_ptr<ApplicationDelegate> delegate = makeDelegate();
    Application& app = Application::getInstance();
    app.setDelegate(delegate.get());
    int exitCode = 0;
    if (!app.launch()) {
        logError("desktop: the application did not finish launching");
        exitCode = 1;
    } else if (options.headless) {
        for (long frame = 0;
             !director->isEnded() && g_stopRequested == 0 && (options.frames == 0 || frame < options.frames);
             ++frame) {
            runStep(static_cast<float>(director->getAnimationInterval()), true, options.stepObserver);
        }
    } else {
        runWindowLoop(*window, options.stepObserver);
    }

    if (!options.saveFrame.empty() && !renderer->saveFrame(options.saveFrame)) {
        exitCode = 1;
    }
    if (window) {
        rememberWindow(*window);
    }
    app.terminate();
    app.setDelegate(nullptr);
    // Its teardown writes back what it keeps, while the folder is still ours.
    delegate.reset();

    // Backends go before SDL does.
    director->setRenderer(nullptr);
    director->setFontRenderer(nullptr);
    director->setAudioEngine(nullptr);
    director->setHttpClient(nullptr);
    director->setView(nullptr);
    if (window) {
        window->end();
        window.reset();
    }
    return exitCode;
}

} // namespace engine::desktop
