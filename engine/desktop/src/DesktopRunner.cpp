#include "engine/desktop/DesktopRunner.hpp"

#include "engine/Application.hpp"
#include "engine/ApplicationDelegate.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"
#include "engine/desktop/MixerAudioEngine.hpp"
#include "engine/desktop/SdlView.hpp"
#include "engine/http/CurlHttpClient.hpp"
#include "engine/render/FreeTypeFontRenderer.hpp"
#include "engine/render/SoftwareRenderer.hpp"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace engine::desktop {

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void requestStop(int) {
    g_stopRequested = 1;
}

bool parseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0';
}

// The largest scale up to 1 at which the window fits the usable screen height.
float fittingScale() {
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.h <= 0) {
        return 0.5f;
    }
    const float scale = static_cast<float>(bounds.h) * 0.95f / 1280.f;
    return std::clamp(scale, 0.25f, 1.f);
}

} // namespace

std::string desktopUsage(const std::string& program) {
    return "usage: " + program +
           " [--writable DIR] [--resources DIR] [--scale F] [--headless [--frames N]] [--save-frame FILE]\n";
}

bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        auto value = [&]() -> std::string { return hasValue ? argv[++i] : std::string(); };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--writable" || arg == "--resources" || arg == "--scale" || arg == "--frames" ||
                   arg == "--save-frame") {
            if (!hasValue) {
                error = arg + " needs a value";
                return false;
            }
            const std::string v = value();
            double number = 0.0;
            if (arg == "--writable") {
                options.writableDir = v;
            } else if (arg == "--resources") {
                options.resourceDir = v;
            } else if (arg == "--save-frame") {
                options.saveFrame = v;
            } else if (arg == "--scale") {
                if (!parseNumber(v, number) || !(number > 0.0) || number > 4.0) {
                    error = "--scale wants a number above 0 and at most 4, not \"" + v + "\"";
                    return false;
                }
                options.scale = static_cast<float>(number);
            } else {
                if (!parseNumber(v, number) || number < 0.0 ||
                    number != static_cast<double>(static_cast<long>(number))) {
                    error = "--frames wants a whole number of frames, not \"" + v + "\"";
                    return false;
                }
                options.frames = static_cast<long>(number);
            }
        } else {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    return true;
}

int runDesktopApp(int argc, const char* const* argv, ApplicationDelegate& delegate) {
    DesktopOptions options;
    std::string error;
    if (!parseDesktopOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), desktopUsage(argc > 0 ? argv[0] : "game").c_str());
        return 2;
    }
    return runDesktopApp(options, delegate);
}

int runDesktopApp(const DesktopOptions& options, ApplicationDelegate& delegate) {
    FileUtils& files = FileUtils::getInstance();
    if (!options.writableDir.empty()) {
        files.setWritablePath(options.writableDir);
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
        const float scale = options.scale > 0.f ? options.scale : fittingScale();
        window.reset(SdlView::create("Glimmerdeep", scale));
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

    g_stopRequested = 0;
    auto previousInt = std::signal(SIGINT, requestStop);
    auto previousTerm = std::signal(SIGTERM, requestStop);

    Application& app = Application::getInstance();
    app.setDelegate(&delegate);
    int exitCode = 0;
    if (!app.launch()) {
        logError("desktop: the application did not finish launching");
        exitCode = 1;
    } else if (options.headless) {
        for (long frame = 0;
             !director->isEnded() && g_stopRequested == 0 && (options.frames == 0 || frame < options.frames);
             ++frame) {
            director->mainLoop(static_cast<float>(director->getAnimationInterval()));
        }
    } else {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        while (!director->isEnded() && window->isOpen() && g_stopRequested == 0) {
            const auto frameStart = Clock::now();
            window->pollEvents();
            if (!window->isOpen()) {
                break;
            }
            // Real elapsed time keeps the game at its pace when a frame is late; a long stall (a dragged
            // window, a debugger) counts as one slow frame rather than a jump.
            const float dt = std::min(std::chrono::duration<float>(frameStart - last).count(), 0.25f);
            last = frameStart;
            director->mainLoop(dt);
            const auto interval = std::chrono::duration<double>(director->getAnimationInterval());
            std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(interval));
        }
    }

    if (!options.saveFrame.empty() && !renderer->saveFrame(options.saveFrame)) {
        exitCode = 1;
    }
    app.terminate();
    app.setDelegate(nullptr);
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);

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
