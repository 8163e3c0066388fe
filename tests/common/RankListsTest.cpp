// Rank requests fill the result lists with whole answers, in order, for the scenes to take.
#include "netlib/TextField.h"
#include "support/RankingFixture.h"

#include <chrono>
#include <thread>

namespace front_testing {
namespace {

// One row a test expects, written as rank, value, name and self mark in that order.
struct Expected {
    int rank;
    int value;
    const char* name;
    char self;
};

// A wrong row count ends the helper before any index could run past the shorter list. ASSERT_EQ
// returns from this function only, so the calling test goes on with its next line.
void expectRows(const std::vector<_cmd_res_rank>& rows, const std::vector<Expected>& expected) {
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].nRank, expected[i].rank) << "row " << i;
        EXPECT_EQ(rows[i].nValue, expected[i].value) << "row " << i;
        EXPECT_STREQ(rows[i].szUserName, expected[i].name) << "row " << i;
        EXPECT_EQ(rows[i].cSelf, expected[i].self) << "row " << i;
    }
}

// Nine other players with 100 to 900 in mode 1; the player named "Me" with 450.
class RankLists : public RankingFixture {
protected:
    // The other players need just the server, so they are added before the service starts. The
    // player must be registered before the rename and the score, or those commands would have no
    // id to go under.
    void SetUp() override {
        RankingFixture::SetUp();
        // P1 gets 100 and P9 gets 900. With the player's 450, P9 to P5 hold ranks 1 to 5, the
        // player rank 6, and P4 to P1 ranks 7 to 10.
        for (int i = 1; i <= 9; ++i) {
            addOtherPlayer("other-" + std::to_string(i), "P" + std::to_string(i), 1, i * 100);
        }
        startRegistered();
        // No wait is needed here: the rename is queued ahead of the score, and submit waits until
        // the queue is done with both.
        CGameBaseInfo::SendCmdForModifyName("Me");
        submit(1, 450);
    }
};

TEST_F(RankLists, TheRowsAroundThePlayerHaveThePlayerInTheMiddle) {
    EXPECT_EQ(CGameBaseInfo::SendCmdForGetMyRank(1, 1, 7, "score"), 0);
    waitIdle();
    // Seven rows around rank 6 are three above and three below it, so ranks 3 to 9.
    expectRows(CNetOper::GetInstance()->TakeMyRankList(), {{3, 700, "P7", '0'},
                                                           {4, 600, "P6", '0'},
                                                           {5, 500, "P5", '0'},
                                                           {6, 450, "Me", '1'},
                                                           {7, 400, "P4", '0'},
                                                           {8, 300, "P3", '0'},
                                                           {9, 200, "P2", '0'}});
    EXPECT_TRUE(CNetOper::GetInstance()->TakeMyRankList().empty()); // taken means emptied
    EXPECT_TRUE(CNetOper::GetInstance()->TakeTotalRankList().empty());
}

TEST_F(RankLists, TheTopRowsComeFromRankOne) {
    EXPECT_EQ(CGameBaseInfo::SendCmdForGetTotalRank(1, 1, 7, "score"), 0);
    waitIdle();
    expectRows(CNetOper::GetInstance()->TakeTotalRankList(), {{1, 900, "P9", '0'},
                                                              {2, 800, "P8", '0'},
                                                              {3, 700, "P7", '0'},
                                                              {4, 600, "P6", '0'},
                                                              {5, 500, "P5", '0'},
                                                              {6, 450, "Me", '1'},
                                                              {7, 400, "P4", '0'}});
}

TEST_F(RankLists, TwoAnswersWaitingAreBothThereInOrder) {
    // The count of 3 brings ranks 5 to 7 and the count of 1 brings rank 6 alone. The second answer
    // is appended to the first, so the player's row appears twice.
    CGameBaseInfo::SendCmdForGetMyRank(1, 1, 3, "score");
    CGameBaseInfo::SendCmdForGetMyRank(1, 1, 1, "score");
    CGameBaseInfo::SendCmdForGetMyRank(1, 1, 4, "score"); // even: nothing is asked, nothing arrives
    waitIdle();
    expectRows(CNetOper::GetInstance()->TakeMyRankList(),
               {{5, 500, "P5", '0'}, {6, 450, "Me", '1'}, {7, 400, "P4", '0'}, {6, 450, "Me", '1'}});
}

TEST_F(RankLists, AScorePlacementKeepsOnlyTheLatestAnswer) {
    struct Case {
        int value;
        _net_res_mycrank placement; // better, worse, equal
    };
    // The three counts add up to the ten ranked players, the player's own row included. For 450,
    // five are better (500 to 900), four are worse (100 to 400) and one is equal, which is the
    // player.
    const Case cases[] = {
        {450, {5, 4, 1}},
        {1000, {0, 10, 0}},
        {50, {10, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CGameBaseInfo::SendCmdForGetScoreRank(1, 1, c.value, '1', "score"), 0);
        waitIdle();
        const std::vector<_net_res_mycrank> list = CNetOper::GetInstance()->TakeScoreRankList();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].c0, c.placement.c0) << c.value;
        EXPECT_EQ(list[0].c1, c.placement.c1) << c.value;
        EXPECT_EQ(list[0].c2, c.placement.c2) << c.value;
    }
    // Neither answer is taken in between. The one for 1000 comes last and must replace the one for
    // 450: one entry is left, with 10 worse instead of 4.
    CGameBaseInfo::SendCmdForGetScoreRank(1, 1, 450, '1', "score");
    CGameBaseInfo::SendCmdForGetScoreRank(1, 1, 1000, '1', "score");
    waitIdle();
    const std::vector<_net_res_mycrank> list = CNetOper::GetInstance()->TakeScoreRankList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].c1, 10);
}

TEST_F(RankLists, BestValueQueriesAnswerEveryTableInOrder) {
    // Only the first table is the one SetUp submitted to. The other two differ from it in one
    // number each, so they have no score of the player.
    _tab_name names[3] = {{1, 1, {}}, {2, 1, {}}, {1, 2, {}}};
    for (_tab_name& name : names) {
        netlib::setText(name.szTabName, "score");
    }
    EXPECT_EQ(CGameBaseInfo::SendCmdForGetBestValue(names, 3), 0);
    waitIdle();
    const std::vector<SPointSearchRankResult> results = CNetOper::GetInstance()->TakeBestValueList();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].value0, 6); // rank
    EXPECT_EQ(results[0].value1, 450);
    EXPECT_EQ(results[0].value2, 10); // ranked players
    EXPECT_EQ(results[1].value0, -1); // no rank in a table the player never entered
    EXPECT_EQ(results[2].value0, -1);
}

TEST_F(RankLists, AReaderSeesAnAnswerWholeWhileTheWorkerAppends) {
    // The main thread polls as a scene does every frame while answers of seven rows arrive.
    constexpr int kRequests = 20;
    // There is no waitIdle after these requests, because the rows have to be taken while answers
    // are still arriving.
    for (int i = 0; i < kRequests; ++i) {
        CGameBaseInfo::SendCmdForGetTotalRank(1, 1, 7, "score");
    }
    std::size_t seen = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // All 20 answers make 140 rows. The deadline ends the loop if some never come, so the test
    // fails at the final count instead of hanging.
    while (seen < 7u * kRequests && std::chrono::steady_clock::now() < deadline) {
        const std::size_t taken = CNetOper::GetInstance()->TakeTotalRankList().size();
        // One take may find no answer, one, or several at once, so 0, 7 or 14 rows are all right.
        // Ten rows would mean that an answer was taken half written.
        EXPECT_EQ(taken % 7, 0u);
        seen += taken;
        std::this_thread::yield();
    }
    EXPECT_EQ(seen, 7u * kRequests);
}

} // namespace
} // namespace front_testing
