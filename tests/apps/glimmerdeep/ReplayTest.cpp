// Games recorded by the desktop game and replayed by the scenario runner: played in a real window with
// injected input, played on a machine too slow for its frames, and recordings that are cut short, altered
// or malformed.
#include "GameProcess.h"
#include "GameRecorder.h"
#include "RecordingFolder.h"
#include "SimSession.h"
#include "XvfbDisplay.hpp"
#include "engine/FileUtils.hpp"
#include "engine/desktop/FixedStepClock.hpp"
#include "engine/desktop/StepLoop.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using game_test::ProgramEnd;
using game_test::ProgramStart;
using game_test::runProgram;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t countLines(const std::string& text, const std::string& start) {
    std::size_t count = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        count += line.compare(0, start.size(), start) == 0 ? 1 : 0;
    }
    return count;
}

// A recording holds the player's input, not the ranking server's answers: the game and its replays are
// given a loopback port where nothing listens.
const std::pair<std::string, std::optional<std::string>> kNoRankingServer{"GLIMMERDEEP_RANK_PORT", "1"};

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "glimmerdeep-replay-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "writable");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path writable() const { return m_root / "writable"; }
    fs::path path(const std::string& name) const { return m_root / name; }
    std::string out(const std::string& name) { return path(name + "-" + std::to_string(++m_runs)).string(); }

    ProgramEnd check(const std::string& recording) {
        ProgramStart start;
        start.args = {"--check", recording};
        start.environment = {kNoRankingServer};
        return runProgram(SIM_PATH, start, out("check"), 60s);
    }
    ProgramEnd checkText(const std::string& text) {
        const fs::path file = path("recording-" + std::to_string(++m_runs) + ".scn");
        std::ofstream(file, std::ios::binary) << text;
        return check(file.string());
    }
    // The game without a window for `frames` frames, recorded to `recording` ("" records nothing).
    ProgramEnd headlessGame(int frames, const std::string& recording) {
        ProgramStart start;
        start.environment = {kNoRankingServer};
        start.args = {"--headless", "--frames",   std::to_string(frames), "--language",
                      "en",         "--writable", writable().string()};
        if (!recording.empty()) {
            start.args.insert(start.args.end(), {"--record", recording});
        }
        return runProgram(GAME_PATH, start, out("game"), 60s);
    }

    fs::path m_root;
    int m_runs = 0;
};

// The design point (720 x 1280, origin lower left) in the pixels of a window at half size.
std::string windowPixel(int x, int y) {
    return std::to_string(x / 2) + " " + std::to_string((1280 - y) / 2);
}

// xdotool commands that press at a point, move in three steps and let go, as a finger swapping a piece.
std::string dragCommands(int x, int y, int dx, int dy) {
    std::string commands = " mousemove --window %1 " + windowPixel(x, y) + " mousedown 1 sleep 0.03";
    for (int part = 1; part <= 3; ++part) {
        commands +=
            " mousemove --window %1 " + windowPixel(x + dx * part / 3, y + dy * part / 3) + " sleep 0.03";
    }
    return commands + " mouseup 1 sleep 0.25";
}

std::string clickCommands(int x, int y, double wait) {
    return " mousemove --window %1 " + windowPixel(x, y) + " mousedown 1 sleep 0.05 mouseup 1 sleep " +
           std::to_string(wait);
}

// Drags spread over the board, alternating across and up or down.
std::string dragsOverTheBoard(int first, int count, int sign) {
    std::string commands;
    for (int i = first; i < first + count; ++i) {
        const int x = 120 + i * 97 % 480;
        const int y = 330 + i * 61 % 520;
        commands += i % 2 != 0 ? dragCommands(x, y, sign * 90, 0) : dragCommands(x, y, 0, sign * 90);
    }
    return commands;
}

TEST_F(ReplayTest, AGamePlayedInTheWindowReplaysHeadlessToTheSameState) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "needs xdotool";
    XvfbDisplay x;
    if (!x.available())
        GTEST_SKIP() << "needs Xvfb";
    const std::string recording = path("window.scn").string();
    ProgramStart windowed;
    windowed.args = {"--record",   recording, "--writable", writable().string(),
                     "--language", "en",      "--scale",    "0.5"};
    // No session bus: the window would otherwise talk to the desktop's, which the test does not have. The X
    // libraries keep a few small blocks to the end, which a sanitized build would call leaks; the recorder's
    // own memory is checked by the headless runs below.
    windowed.environment = {{"DISPLAY", x.display()},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"},
                            {"ASAN_OPTIONS", "detect_leaks=0"},
                            kNoRankingServer};
    game_test::RunningProgram game(GAME_PATH, windowed, path("window").string());
    // The first touch waits for the start scene: the screen the same in two shots a quarter second apart.
    const std::string shot =
        "DISPLAY=" + x.display() + " import -window root " + path("shot.png").string() + " 2>/dev/null";
    std::string last;
    const bool settled = game_test::waitUntil(
        [&] {
            std::this_thread::sleep_for(250ms);
            [[maybe_unused]] const int taken = std::system(shot.c_str());
            const std::string now = readFile(path("shot.png"));
            return now.size() > 1000 && std::exchange(last, now) == now;
        },
        30s);
    ASSERT_TRUE(settled) << "the start scene never settled";

    // Start, Dead Rock, a dozen drags, the pause dialog and back to the game, a dozen more, the pause dialog
    // and home, Dead Rock again and its saved game continued, ten more drags.
    const std::string play = "DISPLAY=" + x.display() + " xdotool search --sync --name Glimmerdeep" +
                             clickCommands(360, 816, 0.6) + clickCommands(360, 918, 1.0) +
                             dragsOverTheBoard(1, 12, 1) + " key --window %1 Escape sleep 0.8" +
                             clickCommands(557, 460, 0.8) + dragsOverTheBoard(13, 12, -1) +
                             " key --window %1 Escape sleep 0.8" + clickCommands(174, 460, 0.8) +
                             clickCommands(360, 816, 0.6) + clickCommands(360, 918, 0.6) +
                             clickCommands(221, 642, 1.0) + dragsOverTheBoard(25, 10, 1) + " sleep 1";
    // xdotool's own result is no verdict: without a window manager it may complain and still act.
    [[maybe_unused]] const int played = std::system(play.c_str());
    const ProgramEnd end = game.stop(SIGTERM, 20s);
    ASSERT_EQ(end.exitCode, 0) << end.errors;

    const std::string text = readFile(recording);
    EXPECT_GE(countLines(text, "press "), 30u) << text;
    EXPECT_EQ(countLines(text, "key back"), 2u);
    EXPECT_EQ(countLines(text, "#= score "), 1u) << "the recording ends in a game";
    EXPECT_EQ(countLines(text, "#= scene PlayUI"), 1u);
    // The same recording gives the same state every time.
    for (int replay = 0; replay < 10; ++replay) {
        const ProgramEnd replayed = check(recording);
        ASSERT_EQ(replayed.exitCode, 0) << "replay " << replay << ": " << replayed.errors;
    }
}

// A machine too slow for its frames: real time comes in uneven gaps, several steps run before a draw, and
// the input falls between batches. The replay steps one frame at a time and still ends the same.
TEST_F(ReplayTest, AGameRecordedWithLateFramesReplaysExactly) {
    const std::string recording = path("late.scn").string();
    ::setenv(kNoRankingServer.first.c_str(), kNoRankingServer.second->c_str(), 1);
    {
        SimSession session(writable().string());
        GameRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(recording, error)) << error;
        recorder.begin(17, 1, engine::FileUtils::getInstance().getWritablePath());
        session.setLanguage(0);
        ASSERT_TRUE(session.launchApp(17, 1, false));
        recorder.launched();

        engine::desktop::FixedStepClock clock(60, 4);
        clock.start(0ns);
        std::chrono::nanoseconds now = 0ns;
        long batches = 0;
        const auto batch = [&] {
            // Mostly on time, every third batch 40 ms late, every seventh a stall of a fifth of a second.
            now += ++batches % 7 == 0 ? 200ms : batches % 3 == 0 ? 57ms : 17ms;
            engine::desktop::runDueSteps(clock, now, &recorder);
        };
        int swaps = 0;
        for (int attempt = 0; attempt < 3000 && swaps < 20; ++attempt) {
            batch();
            int from = 0;
            int to = 0;
            if (!session.hasGame() || !session.isStill() || !session.findLegalSwap(from, to)) {
                continue;
            }
            const engine::Point start = session.cellCentreOnCanvas(from);
            const engine::Point target = session.cellCentreOnCanvas(to);
            // A finger's drag: moves of ten units, a few to a batch.
            const engine::Point unit = (target - start) * (10.f / std::max(std::abs(target.x - start.x),
                                                                           std::abs(target.y - start.y)));
            engine::Point at = start;
            session.press(at);
            for (int move = 1; move <= 10; ++move) {
                at = at + unit;
                session.move(at);
                if (move % 3 == 0) {
                    batch();
                }
            }
            session.release(at);
            ++swaps;
        }
        EXPECT_EQ(swaps, 20);
        for (int settle = 0; settle < 60; ++settle) {
            batch();
        }
        recorder.finish();
    }
    const std::string text = readFile(recording);
    ASSERT_EQ(countLines(text, "press "), 20u) << text;
    EXPECT_EQ(countLines(text, "#= score 0 "), 0u) << "the swaps scored\n" << text;
    const ProgramEnd replayed = check(recording);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.errors << text;
}

TEST_F(ReplayTest, ARecordingCutShortOrAlteredIsToldApart) {
    const std::string recording = path("headless.scn").string();
    ASSERT_EQ(headlessGame(90, recording).exitCode, 0);
    const std::string text = readFile(recording);
    ASSERT_EQ(check(recording).exitCode, 0) << text;

    // Killed in the middle of a line: what was written whole plays, and the state it came to is shown.
    const std::string cut = text.substr(0, text.find("# the state")) + "step 120\npress 360 6";
    const ProgramEnd killed = checkText(cut);
    EXPECT_EQ(killed.exitCode, 5);
    EXPECT_NE(killed.errors.find("holds no state to compare with"), std::string::npos) << killed.errors;
    EXPECT_NE(killed.output.find("scene StartUI"), std::string::npos) << killed.output;

    // A state the replay does not reach: the first line that differs is named.
    std::string altered = text;
    const std::size_t gold = altered.find("#= gold 0 ");
    ASSERT_NE(gold, std::string::npos) << text;
    altered.replace(gold, 9, "#= gold 7");
    const ProgramEnd differs = checkText(altered);
    EXPECT_EQ(differs.exitCode, 5);
    EXPECT_NE(differs.errors.find(": recorded 'gold 7 props"), std::string::npos) << differs.errors;
    EXPECT_NE(differs.errors.find("replayed 'gold 0 props"), std::string::npos) << differs.errors;
}

TEST_F(ReplayTest, BadRecordingsAreRefusedBeforeAnythingIsPlayed) {
    // Each starts by writing a file into the runner's folder, so that a half-played replay would show.
    const std::string head = "replay\nfile marker 6869\nseed 3\nlanguage en\napp\n";
    const std::string tail = "#= scene StartUI\n";
    const std::pair<std::string, std::string> cases[] = {
        {"step 10\njump 3 4\n", "line 7: unknown command 'jump'"},
        {"step 10\npress 800 100\n", "line 7: the point lies off the 720 x 1280 canvas"},
        {"step 10\npress 100 -1\n", "line 7: the point lies off the 720 x 1280 canvas"},
        {"step 20\nstep 10\n", "line 7: step 10 comes after step 20"},
        {"frames 30\nstep 10\n", "line 7: step 10 comes after step 30"},
        {"file ../escape 00\n", "line 6: file takes a plain file name, not '../escape'"},
        {"file .hidden 00\n", "line 6: file takes a plain file name, not '.hidden'"},
        {"file glomzerDB 0g\n", "line 6: file needs a name and its bytes in hexadecimal"},
    };
    for (const auto& [body, error] : cases) {
        const std::string text = head + body + tail;
        ProgramStart start;
        start.args = {"--check", "--writable", writable().string(), "-"};
        start.input = text;
        const ProgramEnd refused = runProgram(SIM_PATH, start, out("bad"), 60s);
        EXPECT_EQ(refused.exitCode, 2) << text;
        EXPECT_NE(refused.errors.find(error), std::string::npos) << text << "\n" << refused.errors;
        EXPECT_FALSE(fs::exists(writable() / "marker")) << text;
        EXPECT_FALSE(fs::exists(m_root / "escape")) << text;
    }
    // Steps belong to replays alone: a scenario that has not said 'replay' is refused when it gets there.
    const ProgramEnd noReplay = checkText("app\nstep 10\n" + tail);
    EXPECT_EQ(noReplay.exitCode, 2);
    EXPECT_NE(noReplay.errors.find("line 2: step is for replays: 'replay' comes first"), std::string::npos)
        << noReplay.errors;
}

TEST_F(ReplayTest, TheSettingRecordsEveryGameKeepingTheLastFew) {
    const fs::path folder = writable() / "recordings";
    fs::create_directories(folder);
    for (int old = 1; old <= kRecordingsKept + 1; ++old) {
        std::ofstream(folder / ("game-2020010" + std::to_string(old) + "-000000.scn")) << "old\n";
    }
    std::ofstream(writable() / "settings.json") << "{\"" << kRecordGamesKey << "\": true}\n";
    ASSERT_EQ(headlessGame(30, "").exitCode, 0);

    std::vector<fs::path> kept;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        kept.push_back(entry.path());
    }
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(kRecordingsKept));
    EXPECT_EQ(kept.front().filename(), "game-20200103-000000.scn") << "the oldest went";
    const std::string newest = readFile(kept.back());
    EXPECT_EQ(countLines(newest, "replay"), 1u) << newest;
    EXPECT_EQ(countLines(newest, "file settings.json "), 1u) << "the settings it started with are in it";
    EXPECT_EQ(check(kept.back().string()).exitCode, 0);
}

} // namespace
