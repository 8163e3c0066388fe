// The game online, as the runner plays it, against the real ranking server: the registration at start-up,
// the best sent at the end of a game, and what happens while the server is away or speaks nonsense.
#include "Scenario.h"
#include "ScenarioRunner.h"
#include "ScriptedPeer.h"
#include "SimSession.h"
#include "engine/FileUtils.hpp"
#include "engine/SettingsStore.hpp"
#include "support/RankingFixture.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

namespace front_testing {
namespace {

// With seed 7 the first Against Time board has the swap 10-11; the game scores before its minute runs
// out (what the cascades bring depends on what ran before in this process), and the whole game then
// waits for the ranking service. The other game makes no swap and ends with 0.
const std::string kScoringGameToItsEnd = "seed 7\napp\ntouch 360 816\ntouch 360 404\nswap 10 11\n"
                                         "seconds 61\nprint\n";
const std::string kScoringGame = kScoringGameToItsEnd + "wait-net\n";
constexpr const char* kIdleGame = "seed 7\napp\ntouch 360 816\ntouch 360 404\nseconds 61\nwait-net\n";
const std::string kStartOnly = "seed 7\napp\nwait-net\n";

// Whether a flag the peer's thread sets is set, waiting for it first: the limit only guards against one
// that never comes.
bool becomesTrue(const std::atomic<bool>& flag) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return flag;
}

class OnlineGame : public RankingFixture {
protected:
    void SetUp() override {
        RankingFixture::SetUp();
        pointAt(m_port);
        // The game's own pictures, so that buttons are where and as large as a player sees them.
        m_oldRoot = engine::FileUtils::getInstance().getResourceRoot();
        engine::FileUtils::getInstance().setResourceRoot(GLIMMERDEEP_RESOURCE_DIR);
    }
    void TearDown() override {
        unsetenv("GLIMMERDEEP_RANK_HOST");
        unsetenv("GLIMMERDEEP_RANK_PORT");
        engine::FileUtils::getInstance().setResourceRoot(m_oldRoot);
        RankingFixture::TearDown();
    }

    static void pointAt(unsigned short port) {
        setenv("GLIMMERDEEP_RANK_HOST", "127.0.0.1", 1);
        setenv("GLIMMERDEEP_RANK_PORT", std::to_string(port).c_str(), 1);
    }

    // One run of the game process; its exit code. The best it printed last is kept in m_best.
    // `beforeTheEnd` runs after the last command, while the game still runs.
    int play(const std::string& scenario, const std::function<void(ScenarioRunner&)>& beforeTheEnd = {}) {
        const ScenarioParseResult parsed = parseScenario(scenario);
        EXPECT_TRUE(parsed.ok) << parsed.error;
        std::ostringstream out;
        int code = 0;
        {
            SimSession session(m_clientDir);
            ScenarioRunner runner(session, out);
            code = runner.run(parsed.commands);
            if (beforeTheEnd) {
                beforeTheEnd(runner);
            }
        }
        m_output = out.str();
        std::istringstream lines(m_output);
        for (std::string line; std::getline(lines, line);) {
            std::sscanf(line.c_str(), "score %*d best %d", &m_best);
        }
        engine::SettingsStore::getInstance().reload();
        return code;
    }

    // What the server holds for the player of the runs (the runner's device) in Against Time.
    int serverBest() {
        useDevice("sim-device");
        restartClient();
        waitIdle();
        const int value = serverValue(3);
        CGameBaseInfo::Stop();
        return value;
    }

    using Rows = std::vector<std::vector<std::string>>;
    Rows cachedBest() const { return Rows{{"3_1_score", "1", std::to_string(m_best)}}; }

    std::string m_oldRoot;
    int m_best = 0;
    std::string m_output;
};

TEST_F(OnlineGame, TheFirstGameRegistersAndSendsItsBestOnceALowerOneSendsNothing) {
    ASSERT_EQ(play(kScoringGame), ScenarioRunner::kOk);
    ASSERT_GT(m_best, 0);
    const int userId = storedGameFlag();
    EXPECT_GT(userId, 0);
    EXPECT_EQ(cacheRows(), cachedBest());

    ASSERT_EQ(play(kIdleGame), ScenarioRunner::kOk);
    EXPECT_EQ(storedGameFlag(), userId); // known: no second registration
    EXPECT_EQ(cacheRows(), cachedBest());
    EXPECT_EQ(serverBest(), m_best);
}

// Three others in Against Time: one better than the first game, two worse. With the player's own best
// among the equal ones the server counts 1 better, 2 worse and 1 equal: (2 + 1) / 4 beaten.
TEST_F(OnlineGame, TheGameOverDialogShowsTheShareOfPlayersBeatenThatTheServerKnows) {
    addOtherPlayer("other-1", "Ann", 3, 100000);
    addOtherPlayer("other-2", "小明", 3, 2);
    addOtherPlayer("other-3", "Bob", 3, 1);
    ASSERT_EQ(play((std::string(kScoringGame) + "print labels\n").c_str()), ScenarioRunner::kOk);
    const std::string best = std::to_string(m_best);
    EXPECT_NE(m_output.find("label " + best + "\nlabel " + best + "\nlabel 75%\n"), std::string::npos)
        << m_output;
}

// The rank button of the game-over dialog opens the rank list with the rows around the player from the
// server, the player's own among them and in the header.
TEST_F(OnlineGame, TheRankListShowsThePlayersNeighbourhood) {
    addOtherPlayer("other-1", "Ann", 3, 100000);
    addOtherPlayer("other-2", "小明", 3, 2);
    ASSERT_EQ(
        play((std::string(kScoringGame) + "seconds 3\ntouch 580 594\nwait-net\nprint labels\n").c_str()),
        ScenarioRunner::kOk);
    const std::string best = std::to_string(m_best);
    // The header (a player registered in this run has no name yet, rank 2, the best), then the rows from
    // the top, ranks 1 to 3 as pictures, each with its name and score.
    const std::string rows = "label \nlabel 2\nlabel " + best + "\nlabel Ann\nlabel 100000\nlabel \nlabel " +
                             best + "\nlabel 小明\nlabel 2\n";
    EXPECT_NE(m_output.find(rows), std::string::npos) << m_output;
}

// Renaming from the rank list: the server takes the name, the list shows it, and no later list offers
// renaming again.
TEST_F(OnlineGame, ANameTheServerTookIsShownAndRenamingIsNotOfferedAgain) {
    const std::string toRankList = std::string(kScoringGame) + "seconds 3\ntouch 580 594\nwait-net\n";
    ASSERT_EQ(play((toRankList + "touch 557 1070\ntype 新名字\ntouch 445 665\nwait-net\nprint\n").c_str()),
              ScenarioRunner::kOk);
    EXPECT_NE(m_output.find("dialogs GameOverLayer CRankListLayer\n"), std::string::npos) << m_output;
    EXPECT_EQ(storedName(), "新名字");
    EXPECT_TRUE(engine::SettingsStore::getInstance().getBoolForKey("bModify", false));

    ASSERT_EQ(play((toRankList + "print labels\ntouch 557 1070\nprint\n").c_str()), ScenarioRunner::kOk);
    EXPECT_NE(m_output.find("label 新名字\nlabel 1\n"), std::string::npos) << m_output;
    EXPECT_EQ(m_output.find("ModifyNameDlg"), std::string::npos) << "no rename button any more";
}

TEST_F(OnlineGame, TheSettingsStoreNamesTheServerWhenTheEnvironmentDoesNot) {
    unsetenv("GLIMMERDEEP_RANK_PORT");
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    settings.setIntegerForKey("RankServerPort", m_port);
    ASSERT_TRUE(settings.flush());
    ASSERT_EQ(play(kStartOnly), ScenarioRunner::kOk);
    EXPECT_GT(storedGameFlag(), 0);
}

TEST_F(OnlineGame, ABestMadeWhileTheServerIsAwayReachesItAtALaterStart) {
    stopServer();
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_EQ(play(kScoringGame), ScenarioRunner::kOk);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5)); // nothing waited long
    EXPECT_EQ(storedGameFlag(), 0);
    EXPECT_TRUE(cacheRows().empty());

    restartServer();
    ASSERT_EQ(play(kStartOnly), ScenarioRunner::kOk);
    EXPECT_GT(storedGameFlag(), 0);
    EXPECT_EQ(cacheRows(), cachedBest());
    EXPECT_EQ(serverBest(), m_best);
}

TEST_F(OnlineGame, AServerSpeakingNonsenseTakesNothingAndTheBestWaits) {
    ASSERT_EQ(play(kStartOnly), ScenarioRunner::kOk);
    const int userId = storedGameFlag();
    ASSERT_GT(userId, 0);
    {
        netlib_test::ScriptedPeer garbage([](netlib_test::PeerConnection& connection) {
            netlib_test::Bytes request;
            if (connection.readRequest(request)) {
                connection.writeRaw(
                    netlib_test::Bytes{0, 0, 0, 9, 'n', 'o', 'n', 's', 'e', 'n', 's', 'e', '!'});
            }
        });
        pointAt(garbage.port());
        ASSERT_EQ(play(kScoringGame), ScenarioRunner::kOk);
        ASSERT_GT(m_best, 0);
        EXPECT_GT(garbage.connections(), 0);
    }
    EXPECT_EQ(storedGameFlag(), userId);
    EXPECT_TRUE(cacheRows().empty());

    pointAt(m_port);
    ASSERT_EQ(play(kStartOnly), ScenarioRunner::kOk);
    EXPECT_EQ(cacheRows(), cachedBest());
    EXPECT_EQ(serverBest(), m_best);
}

// A peer that takes the game's submission and never answers. The game must play to its end and show
// its score while the submission still waits, and its end must wait for no more than the exchange's own
// time limit (5 s). Only the first connection stalls, later ones are closed at once, so that the end has
// one time limit to wait for.
TEST_F(OnlineGame, AStalledServerHoldsNothingUpAndTheBestWaits) {
    ASSERT_EQ(play(kStartOnly), ScenarioRunner::kOk);
    {
        std::atomic<int> accepted{0};
        std::atomic<bool> held{false};
        std::atomic<bool> letGo{false};
        netlib_test::ScriptedPeer stalled([&](netlib_test::PeerConnection& connection) {
            if (accepted++ == 0) {
                netlib_test::Bytes request;
                if (connection.readRequest(request)) {
                    held = true;
                }
                connection.waitForClose();
                letGo = true;
            }
        });
        pointAt(stalled.port());
        std::chrono::steady_clock::time_point ending;
        const int code = play(kScoringGameToItsEnd, [&](ScenarioRunner&) {
            // The worker sends when the game ends; on a busy machine it may not have yet.
            EXPECT_TRUE(becomesTrue(held)) << "the game's submission never reached the server";
            EXPECT_FALSE(letGo) << "the game waited for its submission before it came to its end";
            ending = std::chrono::steady_clock::now();
        });
        EXPECT_EQ(code, ScenarioRunner::kOk);
        EXPECT_LT(std::chrono::steady_clock::now() - ending, std::chrono::seconds(10))
            << "the end of the game waited for more than the exchange's own time limit";
        // The worker has closed the connection by now; the peer's thread sees it a moment later.
        EXPECT_TRUE(becomesTrue(letGo));
        ASSERT_GT(m_best, 0);
    }
    EXPECT_TRUE(cacheRows().empty());

    pointAt(m_port);
    ASSERT_EQ(play(kStartOnly), ScenarioRunner::kOk);
    EXPECT_EQ(cacheRows(), cachedBest());
}

// The runner's wait for the ranking service gives up at its limit (exit code 3), and the run then ends
// without waiting for the exchange in progress to reach its own time limit (5 s): a peer that takes the
// registration and never answers is let go soon after the wait gave up.
TEST_F(OnlineGame, WaitNetGivesUpAtItsLimitAndTheRunEndsWithoutWaitingForTheExchange) {
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> held{false};
    std::atomic<bool> letGo{false};
    std::atomic<Clock::rep> heldAt{0};
    std::atomic<Clock::rep> letGoAt{0};
    netlib_test::ScriptedPeer stalled([&](netlib_test::PeerConnection& connection) {
        netlib_test::Bytes request;
        if (connection.readRequest(request) && !held) {
            heldAt = Clock::now().time_since_epoch().count();
            held = true;
            connection.waitForClose();
            letGoAt = Clock::now().time_since_epoch().count();
            letGo = true;
        }
    });
    pointAt(stalled.port());
    int waited = ScenarioRunner::kOk;
    std::string error;
    play(kStartOnly.substr(0, kStartOnly.find("wait-net")), [&](ScenarioRunner& runner) {
        // The wait begins once the registration is on its way.
        ASSERT_TRUE(becomesTrue(held)) << "the registration never reached the server";
        runner.setWaitLimit(std::chrono::milliseconds(300));
        waited = runner.run(parseScenario("wait-net\n").commands);
        error = runner.error();
    });
    EXPECT_EQ(waited, ScenarioRunner::kNotStill);
    EXPECT_NE(error.find("the ranking service was still busy after 300 ms"), std::string::npos) << error;
    ASSERT_TRUE(becomesTrue(letGo)) << "the registration was never let go";
    EXPECT_LT(Clock::duration(letGoAt - heldAt), std::chrono::seconds(4))
        << "the run's end waited for the exchange's own time limit";
    EXPECT_EQ(storedGameFlag(), 0);
}

} // namespace
} // namespace front_testing
