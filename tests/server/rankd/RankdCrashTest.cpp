// The real server process killed with SIGKILL under a write load from many client threads, a few
// times over: after each restart every write it had answered as kept is there. The long run of the same
// is in bench/server (CrashBench).
#include "support/CrashRounds.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace rankd::testing {
namespace {

TEST(RankdCrashTest, EveryAnsweredWriteSurvivesKillsUnderAWriteLoad) {
    srv::testing::TempDir dir; // on a real disk: answered means synced there
    ServerProcess server(dir.path().string(), {"--log-level", "warn"});
    ASSERT_TRUE(server.start()) << server.log();
    CrashRoundsOptions options;
    options.rounds = 5;
    options.load = std::chrono::milliseconds(150);
    CrashRoundsResult result = runCrashRounds(server, options);
    std::string found;
    for (const std::string& line : result.found)
        found += line + "\n";
    EXPECT_EQ(result.rounds, options.rounds) << found << server.log();
    EXPECT_EQ(result.missing, 0) << found;
    // The kills hit a real load, even on a slow disk: writes and registrations were answered.
    EXPECT_GE(result.acknowledged, 10 * options.rounds);
    EXPECT_GT(result.registered, 0);
    EXPECT_EQ(server.stop(), 0) << server.log();
}

} // namespace
} // namespace rankd::testing
