// The ranking service against the real server: registration, naming, the player's identity across
// restarts, and what happens while the server is away.
#include "common/DevId.h"
#include "netlib/TextField.h"
#include "support/RankingFixture.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace front_testing {
namespace {

using RankingService = RankingFixture;

TEST_F(RankingService, FirstRunRegistersOnceAndTheWaitingCommandsCarryTheNewId) {
    _best_value best{};
    best.caterogyID = 1;
    best.hurdleID = 1;
    best.nValue = 1200;
    netlib::setText(best.szTabName, "score");
    best.cProp = '1';
    // Queued before the worker runs, so none of them can find an id yet: each asks for a registration,
    // and Start adds its own.
    EXPECT_EQ(CGameBaseInfo::SendCmdForGetScoreRank(1, 1, 1200, '1', "score"), -1);
    EXPECT_EQ(CGameBaseInfo::SendCmdForSetBestValue(&best, 1), -1);
    EXPECT_EQ(CGameBaseInfo::SendCmdForGetMyRank(1, 1, 7, "score"), -1);
    startService();
    waitIdle();

    const _game_base_info info = CGameBaseInfo::GetGameBaseInfo();
    ASSERT_GT(info.nUserID, 0);
    EXPECT_STREQ(info.szUserName, "");
    EXPECT_EQ(storedGameFlag(), info.nUserID);

    // One player only: the best value went in under the id that stays, and the player sees it.
    const std::vector<_cmd_res_rank> rows = CNetOper::GetInstance()->TakeMyRankList();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cSelf, '1');
    EXPECT_EQ(rows[0].nRank, 1);
    EXPECT_EQ(rows[0].nValue, 1200);
    EXPECT_TRUE(CNetOper::GetInstance()->TakeScoreRankList().empty());

    // Registered now: commands go straight to the queue.
    EXPECT_EQ(CGameBaseInfo::SendCmdForGetScoreRank(1, 1, 1200, '1', "score"), 0);
    EXPECT_EQ(CGameBaseInfo::SendCmdForGetTotalRank(1, 1, 7, "score"), 0);
    waitIdle();
    const std::vector<_cmd_res_rank> top = CNetOper::GetInstance()->TakeTotalRankList();
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].cSelf, '1');
    EXPECT_EQ(CNetOper::GetInstance()->TakeScoreRankList().size(), 1u);
}

TEST_F(RankingService, ALaterStartKeepsTheIdAndLoadsTheName) {
    const int userId = startRegistered();

    restartClient();
    waitIdle();
    EXPECT_EQ(CGameBaseInfo::GetGameBaseInfo().nUserID, userId);
    EXPECT_STREQ(CGameBaseInfo::GetGameBaseInfo().szUserName, "----"); // registered, never named
    EXPECT_EQ(storedGameFlag(), userId);

    EXPECT_EQ(CGameBaseInfo::SendCmdForModifyName("Glimmer"), 0);
    waitIdle();
    restartClient();
    waitIdle();
    EXPECT_EQ(CGameBaseInfo::GetGameBaseInfo().nUserID, userId);
    EXPECT_STREQ(CGameBaseInfo::GetGameBaseInfo().szUserName, "Glimmer");
}

TEST_F(RankingService, TheServerDecidesOnANewName) {
    startRegistered();
    submit(1, 500); // ranked, so the name shows in the rows
    struct Case {
        const char* name;
        const char* kept; // the name afterwards, here, in the settings and at the server
    };
    const Case cases[] = {
        {"Glimmer", "Glimmer"},
        {"bad\x01name", "Glimmer"}, // control character: refused
        {"", "Glimmer"},            // empty: refused
        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz01234"},
        // Eleven three-byte characters do not fit in 31 bytes: ten whole ones are kept.
        {"宝石宝石宝石宝石宝石宝", "宝石宝石宝石宝石宝石"},
    };
    for (const Case& c : cases) {
        CGameBaseInfo::SendCmdForModifyName(c.name);
        waitIdle();
        EXPECT_STREQ(CGameBaseInfo::GetGameBaseInfo().szUserName, c.kept) << c.name;
        EXPECT_EQ(storedName(), c.kept) << c.name;
        CGameBaseInfo::SendCmdForGetTotalRank(1, 1, 1, "score");
        waitIdle();
        const std::vector<_cmd_res_rank> rows = CNetOper::GetInstance()->TakeTotalRankList();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_STREQ(rows[0].szUserName, c.kept) << c.name;
    }
}

TEST_F(RankingService, WhileTheServerIsDownNothingIsTakenForDone) {
    startRegistered();
    stopServer();

    submit(1, 1200);
    EXPECT_TRUE(cacheRows().empty()); // not accepted, so not remembered
    CGameBaseInfo::SendCmdForModifyName("Glimmer");
    CGameBaseInfo::SendCmdForGetMyRank(1, 1, 7, "score");
    CGameBaseInfo::SendCmdForGetTotalRank(1, 1, 7, "score");
    CGameBaseInfo::SendCmdForGetScoreRank(1, 1, 1200, '1', "score");
    waitIdle();
    EXPECT_STREQ(CGameBaseInfo::GetGameBaseInfo().szUserName, ""); // registered in this run, never named
    EXPECT_EQ(storedName(), "<none>");
    EXPECT_TRUE(CNetOper::GetInstance()->TakeMyRankList().empty());
    EXPECT_TRUE(CNetOper::GetInstance()->TakeTotalRankList().empty());
    EXPECT_TRUE(CNetOper::GetInstance()->TakeScoreRankList().empty());
    EXPECT_TRUE(logged("best values not submitted (result 5)"));
    EXPECT_TRUE(logged("name change failed with result 5"));

    // The same best value goes again with the next submission once the server is back.
    restartServer();
    submit(1, 1200);
    EXPECT_EQ(cacheRows(), (std::vector<std::vector<std::string>>{{"1_1_score", "1", "1200"}}));
    EXPECT_EQ(serverValue(1), 1200);
}

TEST_F(RankingService, AFailedRegistrationDropsItsCommandAndTheNextOneRegistersAgain) {
    stopServer();
    startService();
    EXPECT_EQ(CGameBaseInfo::SendCmdForGetMyRank(1, 1, 7, "score"), -1);
    waitIdle();
    EXPECT_EQ(CGameBaseInfo::GetGameBaseInfo().nUserID, 0);
    EXPECT_EQ(storedGameFlag(), 0);
    EXPECT_TRUE(logged("registration failed"));

    restartServer();
    waitIdle();
    EXPECT_TRUE(CNetOper::GetInstance()->TakeMyRankList().empty()); // the dropped one stays dropped
    EXPECT_EQ(CGameBaseInfo::SendCmdForGetMyRank(1, 1, 7, "score"), -1);
    waitIdle();
    EXPECT_GT(CGameBaseInfo::GetGameBaseInfo().nUserID, 0);
    const std::vector<_cmd_res_rank> rows = CNetOper::GetInstance()->TakeMyRankList();
    ASSERT_EQ(rows.size(), 1u); // the unranked player's own row
    EXPECT_EQ(rows[0].nRank, -1);
    EXPECT_EQ(rows[0].cSelf, '1');
}

TEST_F(RankingService, CommandsOfAnotherDeviceAreRefusedAndChangeNothing) {
    startRegistered();
    useDevice("device-B"); // the id was issued to device-A
    submit(1, 1200);
    CGameBaseInfo::SendCmdForModifyName("Thief");
    waitIdle();
    EXPECT_TRUE(cacheRows().empty()); // refused by the server: not remembered as accepted
    EXPECT_STREQ(CGameBaseInfo::GetGameBaseInfo().szUserName, "");
    EXPECT_EQ(storedName(), "<none>");
    EXPECT_TRUE(logged("refused with result 1"));

    useDevice("device-A");
    submit(1, 1200);
    EXPECT_EQ(serverValue(1), 1200);
}

TEST_F(RankingService, WithoutAServerAddressCommandsAreDroppedAndReleased) {
    CGameBaseInfo::Start("", 6600, kGameId);
    EXPECT_EQ(CGameBaseInfo::SendCmdForGetTotalRank(1, 1, 7, "score"), -1);
    submit(1, 1200);
    waitIdle();
    EXPECT_EQ(CGameBaseInfo::GetGameBaseInfo().nUserID, 0);
    EXPECT_TRUE(CNetOper::GetInstance()->TakeTotalRankList().empty());
    EXPECT_FALSE(std::ifstream(cachePath()).good());
}

TEST_F(RankingService, StoppingDropsQueuedCommandsAndCanStartAgain) {
    // Queued with no worker yet, then dropped by Stop: their registration contexts are released.
    CGameBaseInfo::SendCmdForGetTotalRank(1, 1, 7, "score");
    CGameBaseInfo::SendCmdForModifyName("Glimmer");
    CGameBaseInfo::Stop();
    EXPECT_EQ(CGameBaseInfo::GetGameBaseInfo().nUserID, 0);

    const int userId = startRegistered();
    EXPECT_FALSE(CNetOper::GetInstance()->Start("127.0.0.1", m_port)); // already running
    CGameBaseInfo::Stop();
    CGameBaseInfo::Stop(); // a second stop does nothing
    startService();
    waitIdle();
    EXPECT_EQ(CGameBaseInfo::GetGameBaseInfo().nUserID, userId);
}

TEST_F(RankingService, TheProcessEndsCleanlyWithTheWorkerBusy) {
    EXPECT_EXIT(
        {
            startService();
            for (int i = 0; i < 50; ++i) {
                CGameBaseInfo::SendCmdForGetTotalRank(1, 1, 7, "score");
            }
            std::exit(3); // the worker is joined and the queue dropped on the way out
        },
        ::testing::ExitedWithCode(3), "");
}

TEST_F(RankingService, TheDesktopDeviceIdIsMadeOnceAndKeptWithTheUserId) {
    zelmora::common::setDevIdSource({}); // the desktop's own
    const std::string id = zelmora::common::getDevId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(zelmora::common::getDevId(), id);

    // Registered with it, the player is still the same one after a restart.
    startRegistered();
    submit(1, 700);
    restartClient();
    EXPECT_EQ(zelmora::common::getDevId(), id);
    submit(1, 800);
    EXPECT_EQ(serverValue(1), 800);
}

TEST_F(RankingService, ATransportKeyOfTheDeploymentIsUsed) {
    stopServer();
    m_server = std::make_unique<rankd::testing::ServerProcess>(m_serverDir,
                                                               std::vector<std::string>{"--key", "1a2b3c4d"});
    ASSERT_TRUE(m_server->start());
    netlib::RankServerSettings settings;
    settings.port = m_server->port();
    settings.transport.cipherKey = 0x1a2b3c4d;
    CGameBaseInfo::Start(settings, kGameId);
    waitIdle();
    EXPECT_GT(CGameBaseInfo::GetGameBaseInfo().nUserID, 0);
}

} // namespace
} // namespace front_testing
