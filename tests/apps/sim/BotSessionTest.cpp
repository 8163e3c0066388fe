// Sessions as a bot drives them: whole games played by the first legal swap, as the game benchmarks play.
#include "SimSession.h"
#include "board/JewelMatrixOper.h"
#include "engine/Director.hpp"
#include "engine/Scene.hpp"
#include "play/PlaySceneTags.h"
#include "play/PlayUI.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A new folder for one player's files; empty when none could be made.
std::string newFolder() {
    std::string dir = (fs::temp_directory_path() / "glimmerdeep-bot-XXXXXX").string();
    return mkdtemp(dir.data()) != nullptr ? dir : std::string();
}

// One Dead Rock game of `seed` with the player's files in `dir`, to its end. What it leaves is told in
// `dir`/"outcome": whether the end was seen, the moves, and the event lines.
void playToTheEnd(const std::string& dir, long seed, bool recording) {
    bool ended = false;
    int moves = 0;
    std::vector<std::string> lines;
    {
        SimSession session(dir);
        session.events().setRecording(recording);
        if (session.start(1, seed)) {
            int from = -1;
            int to = -1;
            while (moves < 200 && session.layer()->isGameRunning() && session.findLegalSwap(from, to)) {
                session.swap(from, to);
                if (!session.runUntilStill()) {
                    break;
                }
                ++moves;
            }
        }
        ended = session.events().gameOverSeen();
        lines = session.events().take();
    }
    std::ofstream out(fs::path(dir) / "outcome");
    out << (ended ? "ended" : "running") << " after " << moves << " moves\n";
    for (const std::string& line : lines) {
        out << line << '\n';
    }
}

// The game of one player after an earlier one in the same process follows on from it (the dragon's blink
// clock runs on), so the two games compared here are played from the same state: one in a copy of this
// process.
TEST(BotSession, WithoutRecordingTheSameGameIsPlayedAndStoredButNoLinesPileUp) {
    const std::string heard = newFolder();
    const std::string quiet = newFolder();
    ASSERT_FALSE(heard.empty());
    ASSERT_FALSE(quiet.empty());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        playToTheEnd(heard, 3, true);
        _exit(0);
    }
    playToTheEnd(quiet, 3, false);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::string heardOutcome = readFile(fs::path(heard) / "outcome");
    const std::string quietOutcome = readFile(fs::path(quiet) / "outcome");
    ASSERT_EQ(heardOutcome.rfind("ended after ", 0), 0u) << heardOutcome;
    EXPECT_NE(heardOutcome.find("\ngameover\n"), std::string::npos);
    EXPECT_NE(heardOutcome.find("\nsound "), std::string::npos);
    const std::string firstLine = heardOutcome.substr(0, heardOutcome.find('\n') + 1);
    EXPECT_EQ(quietOutcome, firstLine) << "the same end after the same moves, and not one line";
    for (const char* file : {"settings.json", "deadrockinfo.txt"}) {
        EXPECT_FALSE(readFile(fs::path(heard) / file).empty()) << file;
        EXPECT_EQ(readFile(fs::path(quiet) / file), readFile(fs::path(heard) / file)) << file;
    }
    fs::remove_all(heard);
    fs::remove_all(quiet);
}

// Until still follows the play layer through what a frame can do to it while its board moves: a new play
// scene coming in, a new play layer put in the old one's place, or the layer taken away.
TEST(BotSession, UntilStillFollowsThePlayLayerThroughWhatAFrameDoesToIt) {
    const std::string dir = newFolder();
    ASSERT_FALSE(dir.empty());
    {
        SimSession session(dir);
        session.events().setRecording(false);
        ASSERT_TRUE(session.start(1, 5));
        engine::Director* director = engine::Director::getInstance();
        const auto startMoving = [&] {
            int from = -1;
            int to = -1;
            ASSERT_TRUE(session.findLegalSwap(from, to));
            session.swap(from, to);
            ASSERT_FALSE(session.isStill());
        };
        const auto replaceLayer = [](bool withNew) {
            engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
            scene->removeChild(scene->getChildByTag(playscene::kLayerTag), true);
            if (withNew) {
                scene->addChild(PlayUI::create(1, true), 0, playscene::kLayerTag);
            }
        };

        startMoving();
        director->replaceScene(PlayUI::createScene(1, true));
        ASSERT_TRUE(session.runUntilStill());
        EXPECT_TRUE(session.isStill()) << "the board of the new scene was filled to rest, not left falling";

        startMoving();
        director->performFunctionInMainThread([&] { replaceLayer(true); });
        const std::uint64_t before = director->getFrameCount();
        ASSERT_TRUE(session.runUntilStill());
        EXPECT_TRUE(session.isStill()) << "the board of the new layer was filled to rest, not left falling";
        // A fill comes to rest in half a second; the layer taken away never does, once its actions are gone.
        EXPECT_LT(director->getFrameCount() - before, 600u) << "waited on the layer taken away";

        startMoving();
        director->performFunctionInMainThread([&] { replaceLayer(false); });
        EXPECT_TRUE(session.runUntilStill()) << "without a play layer there is nothing left to wait for";
        EXPECT_EQ(session.layer(), nullptr);
    }
    fs::remove_all(dir);
}

} // namespace
