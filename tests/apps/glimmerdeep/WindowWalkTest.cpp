// The real game in a real window on a private X server, walked as a player walks it: mouse clicks and keys
// go in through the X server (xdotool), screenshots come out of it (ImageMagick's import) and are kept in
// the build folder (xvfb-walk/) for a person to look at. Each step must change what the window shows, and
// the game must end cleanly with its files written.
#include "GameProcess.h"
#include "XvfbDisplay.hpp"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using game_test::ProgramEnd;
using game_test::ProgramStart;
using game_test::RunningProgram;

namespace {

std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 512> chunk{};
        while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr) {
            out += chunk.data();
        }
        ::pclose(pipe);
    }
    return out;
}

struct Geometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The game window's place on the screen, from the X server; false while there is none.
bool findWindow(const std::string& display, Geometry& g) {
    const std::string tree = commandOutput("DISPLAY=" + display + " xwininfo -root -tree 2>/dev/null");
    const auto at = tree.find("\"Glimmerdeep\": (");
    if (at == std::string::npos) {
        return false;
    }
    const auto close = tree.find(')', at);
    return std::sscanf(tree.c_str() + close + 1, " %dx%d+%d+%d", &g.width, &g.height, &g.left, &g.top) == 4;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WindowWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbDisplay::installed() ||
            std::system("command -v xdotool >/dev/null && command -v xwininfo >/dev/null && "
                        "command -v import >/dev/null") != 0) {
            GTEST_SKIP() << "needs Xvfb, xdotool, xwininfo and ImageMagick's import";
        }
        std::string pattern = (fs::temp_directory_path() / "glimmerdeep-walk-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_shots = fs::path(WALK_SCREENSHOT_DIR);
        fs::remove_all(m_shots);
        fs::create_directories(m_shots);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    void x(const std::string& display, const std::string& arguments) {
        // Without a window manager xdotool may complain and still do it: its result is no verdict.
        [[maybe_unused]] const int done =
            std::system(("DISPLAY=" + display + " xdotool " + arguments + " >/dev/null 2>&1").c_str());
    }
    // Waits until the screen shows something other than `before`, then keeps it under `name`.
    std::string shotAfterChange(const std::string& display, const std::string& name,
                                const std::string& before) {
        const fs::path file = m_shots / (std::to_string(++m_shot) + "-" + name + ".png");
        std::string now;
        game_test::waitUntil(
            [&] {
                // A moment for the game's frames to settle (animations of pressed buttons, falling pieces).
                std::this_thread::sleep_for(250ms);
                [[maybe_unused]] const int taken = std::system(
                    ("DISPLAY=" + display + " import -window root " + file.string() + " 2>/dev/null")
                        .c_str());
                now = readFile(file);
                return !now.empty() && now != before;
            },
            10s);
        EXPECT_FALSE(now.empty()) << name << ": no screenshot";
        EXPECT_NE(now, before) << name << ": the window did not change";
        return now;
    }

    // Waits until two screenshots in a row are the same, and keeps that one under `name`.
    std::string settledShot(const std::string& display, const std::string& name) {
        const fs::path file = m_shots / (std::to_string(++m_shot) + "-" + name + ".png");
        std::string last;
        std::string now;
        const bool settled = game_test::waitUntil(
            [&] {
                std::this_thread::sleep_for(250ms);
                [[maybe_unused]] const int taken = std::system(
                    ("DISPLAY=" + display + " import -window root " + file.string() + " 2>/dev/null")
                        .c_str());
                last = std::exchange(now, readFile(file));
                return !now.empty() && now == last;
            },
            10s);
        EXPECT_TRUE(settled) << name << ": the screen never settled";
        return now;
    }

    fs::path m_root;
    fs::path m_shots;
    int m_shot = 0;
};

TEST_F(WindowWalkTest, APlayerWalksTheFrontDoorInARealWindow) {
    XvfbDisplay display;
    ASSERT_TRUE(display.available());
    const fs::path writable = m_root / "writable";
    ProgramStart start;
    start.args = {"--writable", writable.string(), "--scale", "0.6", "--language", "en"};
    start.environment = {{"DISPLAY", display.display()},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"SDL_VIDEODRIVER", "x11"},
                         {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"},
                         // No ranking server here: the game must not wait for one.
                         {"GLIMMERDEEP_RANK_PORT", "1"}};
    RunningProgram game(GAME_PATH, start, (m_root / "game").string());
    Geometry g;
    ASSERT_TRUE(game_test::waitUntil([&] { return findWindow(display.display(), g); }, 20s))
        << game.errorsSoFar();
    // A design point (720 x 1280, origin lower left) on the screen.
    auto click = [&](float dx, float dy) {
        const int sx = g.left + static_cast<int>(dx * static_cast<float>(g.width) / 720.f);
        const int sy = g.top + static_cast<int>((1280.f - dy) * static_cast<float>(g.height) / 1280.f);
        x(display.display(), "mousemove " + std::to_string(sx) + " " + std::to_string(sy) + " mousedown 1");
        std::this_thread::sleep_for(100ms);
        x(display.display(), "mouseup 1");
    };
    const std::string& d = display.display();

    // The window may show a frame or two before its first scene: the start scene is still, so it is
    // there once two screenshots in a row agree.
    std::string screen = settledShot(d, "start-scene");
    click(360.f, 816.f); // play
    screen = shotAfterChange(d, "mode-selection", screen);
    click(360.f, 918.f); // Dead Rock
    screen = shotAfterChange(d, "dead-rock", screen);
    x(d, "key Escape"); // the back key pauses
    // The play scene moves all the time, so a changed screen says nothing here: the pause dialog saves the
    // game as it opens, and that is what to wait for before touching it.
    const auto savedGame = [&] {
        const std::string saved = readFile(writable / "deadrockinfo.txt");
        return !saved.empty() && saved[0] == '1';
    };
    ASSERT_TRUE(game_test::waitUntil(savedGame, 10s)) << "the pause dialog saved the game";
    screen = shotAfterChange(d, "pause-dialog", screen);
    click(150.f, 335.f); // the pause dialog's music button
    screen = shotAfterChange(d, "sound-settings", screen);
    click(434.f, 770.f); // music off
    screen = shotAfterChange(d, "music-off", screen);
    click(66.f, 1210.f); // back to the pause dialog
    screen = shotAfterChange(d, "back-to-pause", screen);
    click(280.f, 335.f); // the shop
    screen = shotAfterChange(d, "shop", screen);
    click(88.f, 1193.f); // back
    screen = shotAfterChange(d, "shop-closed", screen);
    click(174.f, 460.f); // home
    screen = shotAfterChange(d, "home", screen);
    click(360.f, 816.f);
    screen = shotAfterChange(d, "mode-selection-again", screen);
    click(360.f, 918.f); // Dead Rock has its saved game now
    screen = shotAfterChange(d, "continue-or-new", screen);
    x(d, "key Escape"); // back home from the mode selection
    screen = shotAfterChange(d, "home-again", screen);

    const ProgramEnd end = game.stop(SIGTERM, 20s);
    EXPECT_EQ(end.exitCode, 0) << end.errors;
    EXPECT_TRUE(savedGame()) << "home keeps the saved game";
    const std::string settings = readFile(writable / "settings.json");
    EXPECT_NE(settings.find("\"bMusic\": false"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"WindowWidth\": 432"), std::string::npos) << settings;
}

} // namespace
