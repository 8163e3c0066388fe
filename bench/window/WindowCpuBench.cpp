// The windowed game's share of one core over ten seconds under a private X server, the way a player runs it
// (the window at scale 1, sixty frames a second): at rest, and in play with a drag across the board every
// half second, which keeps the board moving nearly all the time. Next to it, the share that copying one
// frame sixty times a second takes, measured in the same run, and the X server's own share over the same
// time (what the game sends costs it too). Args: the mode, then 1 for play. The scaled case plays mode 1
// in the window a screen 1080 pixels high opens (0.8 of the canvas), whose frame is shrunk as it is sent.
// GLIMMERDEEP_GAME=path measures another build of the game (an older one, to compare).
#include "FrameCopy.h"
#include "XvfbDisplay.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kPlaySeconds = 10.0;

// Seconds of processor time the process has used, from /proc.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return -1.0;
    }
    // After the command's closing parenthesis: state is field 3; user and system time are fields 14 and 15.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0.0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index >= 14) {
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Runs an xdotool command line on the display and returns what it printed.
std::string xdotool(const std::string& display, const std::string& arguments) {
    const std::string command = "DISPLAY=" + display + " xdotool " + arguments + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            out += buffer;
        }
        ::pclose(pipe);
    }
    return out;
}

pid_t startGame(const std::string& display, int mode, const std::string& scale, const std::string& writable) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string modeText = std::to_string(mode);
        const char* other = std::getenv("GLIMMERDEEP_GAME");
        const char* game = other != nullptr && *other != '\0' ? other : GLIMMERDEEP_GAME;
        ::execl(game, game, "--mode", modeText.c_str(), "--scale", scale.c_str(), "--writable",
                writable.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

void measureCpuShare(benchmark::State& state, double scale) {
    XvfbDisplay x;
    if (!x.available()) {
        state.SkipWithError("no X server (Xvfb) to open the window on");
        return;
    }
    std::string dir = (std::filesystem::temp_directory_path() / "glimmerdeep-window-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    double share = 0.0;
    double serverShare = 0.0;
    const std::string scaleText = std::to_string(scale);
    for (auto _ : state) {
        const pid_t game = startGame(x.display(), static_cast<int>(state.range(0)), scaleText, dir);
        // The window, moved to the screen's corner so that its pixels are the design canvas upside down.
        std::string window =
            xdotool(x.display(), "search --sync --onlyvisible --pid " + std::to_string(game));
        window = window.substr(0, window.find('\n'));
        if (window.empty()) {
            state.SkipWithError("the game opened no window");
            break;
        }
        xdotool(x.display(), "windowmove " + window + " 0 0");
        std::this_thread::sleep_for(std::chrono::seconds(2)); // the start-up and the first fill settle
        const double cpu0 = cpuSeconds(game);
        const double serverCpu0 = cpuSeconds(x.pid());
        const auto wall0 = Clock::now();
        const bool play = state.range(1) != 0;
        for (int drag = 0; std::chrono::duration<double>(Clock::now() - wall0).count() < kPlaySeconds;
             ++drag) {
            if (!play) {
                std::this_thread::sleep_for(std::chrono::duration<double>(kPlaySeconds));
                continue;
            }
            // A cell of the lower left 7 x 7 of the board, dragged one cell to the right.
            const int column = drag * 3 % 7;
            const int row = drag * 5 % 7;
            const auto onScreen = [scale](int design) { return std::to_string(std::lround(design * scale)); };
            const int x0 = 56 + 85 * column;
            const int y0 = 1280 - (217 + 85 * row);
            xdotool(x.display(), "mousemove --window " + window + " " + onScreen(x0) + " " + onScreen(y0) +
                                     " mousedown 1 mousemove --window " + window + " " + onScreen(x0 + 85) +
                                     " " + onScreen(y0) + " mouseup 1");
            std::this_thread::sleep_until(wall0 + std::chrono::milliseconds(500 * (drag + 1)));
        }
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        share = (cpuSeconds(game) - cpu0) / wall;
        serverShare = (cpuSeconds(x.pid()) - serverCpu0) / wall;
        ::kill(game, SIGTERM);
        ::waitpid(game, nullptr, 0);
    }
    const double copyShare = frameCopySeconds() * 60.0;
    state.counters["cpu_pct"] = share * 100.0;
    state.counters["copy_pct"] = copyShare * 100.0;
    state.counters["x_copy"] = copyShare > 0.0 ? share / copyShare : 0.0;
    state.counters["server_pct"] = serverShare * 100.0;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void BM_WindowedGameCpuShare(benchmark::State& state) {
    measureCpuShare(state, 1.0);
}

void BM_ScaledWindowCpuShare(benchmark::State& state) {
    measureCpuShare(state, 0.8);
}

} // namespace

BENCHMARK(BM_WindowedGameCpuShare)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_ScaledWindowCpuShare)->Args({1, 1})->Iterations(1)->Unit(benchmark::kSecond);
