#include "engine/desktop/DesktopRunner.hpp"

#include "XvfbDisplay.hpp"
#include "engine/ApplicationDelegate.hpp"
#include "engine/ColourLayer.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Scene.hpp"
#include "engine/desktop/SdlView.hpp"

#include <SDL.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;
using namespace engine::desktop;
namespace fs = std::filesystem;

namespace {

// Starts a red scene; after `quitAfter` frames (0: never) closes the window as a user would.
struct ScriptedDelegate : ApplicationDelegate {
    explicit ScriptedDelegate(bool ok = true, int quitAfter = 0) : launchOk(ok), quitFrame(quitAfter) {}
    bool applicationDidFinishLaunching() override {
        ++launched;
        Scene* scene = Scene::create();
        scene->addChild(ColourLayer::create(Colour4(200, 0, 0, 255)));
        scene->schedule(
            [this](float) {
                if (++frames == quitFrame) {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                }
                if (frames == raiseFrame) {
                    std::raise(SIGTERM);
                }
                if (frames == slowFrame) {
                    // Long enough for the next batch to hold as many steps as the window loop runs at once.
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
            },
            "frames");
        Director::getInstance()->runWithScene(scene);
        return launchOk;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationWillTerminate() override { ++terminated; }
    bool launchOk;
    int quitFrame;
    int raiseFrame = 0; // raise SIGTERM in this frame (0: never)
    int slowFrame = 0;  // this frame takes long, as on a busy machine (0: none)
    int launched = 0;
    int terminated = 0;
    int frames = 0;
};

struct RunnerTest : testing::Test {
    void SetUp() override {
        Director::getInstance()->reset();
        m_dir = fs::temp_directory_path() / ("runner-test-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        // A folder of the test's own even where the options name none: the runner keeps a second copy out of
        // a writable folder, and tests running side by side must not meet in the player's default one.
        FileUtils::getInstance().setWritablePath((m_dir / "writable").string());
    }
    void TearDown() override {
        Director::getInstance()->reset();
        FileUtils::getInstance().reset();
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    fs::path m_dir;
};

void useXvfb(const XvfbDisplay& display) {
    ::setenv("DISPLAY", display.display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
}

} // namespace

TEST(DesktopOptions, ParsesEveryOptionAndRejectsBadOnes) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        std::string errorPart;
    };
    const Case cases[] = {
        {{"game"}, true, ""},
        {{"game", "--writable", "/tmp/w", "--resources", "res", "--scale", "0.5", "--headless", "--frames",
          "10", "--save-frame", "f.png"},
         true,
         ""},
        {{"game", "--scale", "0"}, false, "--scale"},
        {{"game", "--scale", "big"}, false, "--scale"},
        {{"game", "--frames", "2.5"}, false, "--frames"},
        {{"game", "--writable"}, false, "needs a value"},
        {{"game", "--fullscreen"}, false, "--fullscreen"},
    };
    for (const Case& c : cases) {
        DesktopOptions options;
        std::string error;
        const bool ok = parseDesktopOptions(static_cast<int>(c.args.size()), c.args.data(), options, error);
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "none");
        EXPECT_EQ(ok, c.ok) << error;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
    DesktopOptions options;
    std::string error;
    const char* args[] = {"game", "--writable", "/tmp/w",   "--resources", "res",          "--scale",
                          "0.5",  "--headless", "--frames", "10",          "--save-frame", "f.png"};
    ASSERT_TRUE(parseDesktopOptions(12, args, options, error));
    EXPECT_EQ(options.writableDir, "/tmp/w");
    EXPECT_EQ(options.resourceDir, "res");
    EXPECT_FLOAT_EQ(options.scale, 0.5f);
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 10);
    EXPECT_EQ(options.saveFrame, "f.png");
}

TEST_F(RunnerTest, HeadlessRunStepsFixedFramesAndSavesTheLast) {
    ScriptedDelegate delegate;
    DesktopOptions options;
    options.headless = true;
    options.frames = 5;
    options.writableDir = (m_dir / "data").string();
    options.saveFrame = (m_dir / "last.png").string();
    EXPECT_EQ(runDesktopApp(options, delegate), 0);
    EXPECT_EQ(delegate.launched, 1);
    EXPECT_EQ(delegate.terminated, 1);
    EXPECT_EQ(delegate.frames, 5) << "five fixed frames, each ticking the scene's timer";
    EXPECT_TRUE(fs::exists(options.saveFrame));
    EXPECT_EQ(FileUtils::getInstance().getWritablePath(), options.writableDir + "/");
}

// A headless run without a frame limit ends on SIGTERM (a bot stopped by its driver) and still tears down.
TEST_F(RunnerTest, TerminationSignalEndsNormally) {
    ScriptedDelegate delegate;
    delegate.raiseFrame = 10;
    DesktopOptions options;
    options.headless = true;
    EXPECT_EQ(runDesktopApp(options, delegate), 0);
    EXPECT_EQ(delegate.frames, 10);
    EXPECT_EQ(delegate.terminated, 1);
    EXPECT_EQ(std::signal(SIGTERM, SIG_DFL), SIG_DFL) << "the previous handler is back";
}

TEST_F(RunnerTest, FailedLaunchStillTearsDown) {
    ScriptedDelegate delegate(false);
    DesktopOptions options;
    options.headless = true;
    options.frames = 3;
    EXPECT_EQ(runDesktopApp(options, delegate), 1);
    EXPECT_EQ(delegate.terminated, 1);
}

TEST_F(RunnerTest, ClosingTheWindowEndsNormally) {
    if (!XvfbDisplay::installed()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    XvfbDisplay display;
    ASSERT_TRUE(display.available());
    useXvfb(display);
    // The close comes in the middle of a batch of steps, as on a busy machine: no step may run after it.
    ScriptedDelegate delegate(true, 3);
    delegate.slowFrame = 1;
    const char* args[] = {"game", "--scale", "0.25", "--save-frame", nullptr};
    const std::string frame = (m_dir / "window.png").string();
    args[4] = frame.c_str();
    EXPECT_EQ(runDesktopApp(5, args, delegate), 0);
    EXPECT_EQ(delegate.frames, 3);
    EXPECT_EQ(delegate.terminated, 1);
    EXPECT_TRUE(fs::exists(frame));
}

TEST_F(RunnerTest, BadCommandLineIsRefused) {
    ScriptedDelegate delegate;
    const char* args[] = {"game", "--bogus"};
    EXPECT_EQ(runDesktopApp(2, args, delegate), 2);
    EXPECT_EQ(delegate.launched, 0);
}

namespace {

// Resizes the window in its second frame (unless told no size), closes it in its sixth; notes how large the
// window opened.
struct ResizingDelegate : ApplicationDelegate {
    ResizingDelegate(int width, int height) : toWidth(width), toHeight(height) {}
    bool applicationDidFinishLaunching() override {
        auto* window = dynamic_cast<SdlView*>(Director::getInstance()->getView());
        if (window == nullptr) {
            return false;
        }
        opened = window->getFrameSize();
        Scene* scene = Scene::create();
        scene->schedule(
            [this, window](float) {
                ++frames;
                if (frames == 2 && toWidth > 0) {
                    SDL_SetWindowSize(window->getWindow(), toWidth, toHeight);
                }
                if (frames == 6) {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                }
            },
            "frames");
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    int toWidth;
    int toHeight;
    int frames = 0;
    Size opened;
};

} // namespace

// Without a display a windowed run says so and ends; it never falls back to a window nobody can see.
TEST_F(RunnerTest, WithoutADisplayAWindowedRunEndsWithAnError) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    ScriptedDelegate delegate;
    testing::internal::CaptureStderr();
    EXPECT_EQ(runDesktopApp(DesktopOptions{}, delegate), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(delegate.launched, 0);
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
}

// The delegate is made once the folder is claimed and gone before the run returns; the window opens next
// time as large as the player left it.
TEST_F(RunnerTest, TheWindowOpensAsItWasLeftAndTheDelegateLivesInsideTheRun) {
    if (!XvfbDisplay::installed()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    XvfbDisplay display;
    ASSERT_TRUE(display.available());
    useXvfb(display);
    DesktopOptions options;
    options.scale = 0.25f;
    bool alive = false;
    struct Watched : ResizingDelegate {
        Watched(bool& flag) : ResizingDelegate(300, 400), alive(flag) { alive = true; }
        ~Watched() override { alive = false; }
        bool& alive;
    };
    EXPECT_EQ(runDesktopApp(options,
                            [&] {
                                EXPECT_FALSE(alive);
                                return std::make_unique<Watched>(alive);
                            }),
              0);
    EXPECT_FALSE(alive) << "destroyed before the run returned";

    ResizingDelegate second(0, 0);
    EXPECT_EQ(runDesktopApp(DesktopOptions{}, second), 0);
    EXPECT_EQ(second.opened, Size(300, 400));
}
