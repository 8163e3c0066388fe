// Two real server processes sharing one real Redis: many clients writing the same players through both
// at once, and Redis killed and restarted under a write load.
#include "netlib/Frame.h"
#include "netlib/ReplyCodec.h"
#include "netlib/RequestCodec.h"
#include "netlib/TextField.h"
#include "rankd/RedisConnection.h"
#include "support/RankClient.h"
#include "support/RawConnection.h"
#include "support/RedisProcess.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace rankd::testing {
namespace {

using srv::testing::RedisProcess;
using srv::testing::TempDir;
using Clock = std::chrono::steady_clock;

constexpr const char* kScore = "14_1_1_score"; // higher is better
constexpr const char* kTime = "14_3_1_time";   // lower is better

std::filesystem::path memoryBase() {
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                            : std::filesystem::temp_directory_path();
}

// One request with a value for each of the two tables; the reply's codes, or the failure alone.
std::vector<int> submitBoth(RankClient& client, const Player& player, int32_t score, int32_t time) {
    SPointSetParam param;
    RankClient::fillHead(param, player);
    for (auto [key, value, order] : {std::tuple{kScore, score, '1'}, std::tuple{kTime, time, '0'}}) {
        SPointPerTab tab;
        tab.nValue = value;
        netlib::setText(tab.szTabKey, key);
        tab.cProp = order;
        param.vecTabs.push_back(tab);
    }
    std::vector<eErrCode> codes;
    int result = client.manager().SetMissionPoints(param, codes);
    if (result != 0)
        return {result};
    return {codes.begin(), codes.end()};
}

int countOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

std::vector<std::string> withExtra(std::vector<std::string> args, const std::vector<std::string>& extra) {
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

class SharedRedisTest : public ::testing::Test {
protected:
    // base: where Redis keeps its data; the real disk where durability is the point.
    void startAll(const std::filesystem::path& base, const std::vector<std::string>& extraArgs = {}) {
        dir = std::make_unique<TempDir>(base);
        redis = std::make_unique<RedisProcess>(dir->file("redis"));
        ASSERT_TRUE(redis->start()) << redis->log();
        // Every client here is 127.0.0.1, as every client is the balancer's address behind a load
        // balancer: the per-address share must not be what limits them.
        for (int i = 0; i < 2; ++i) {
            std::filesystem::create_directories(dir->path() / std::to_string(i));
            servers.push_back(std::make_unique<ServerProcess>(
                dir->file(std::to_string(i)),
                withExtra({"--store", redis->url(), "--max-connections-per-peer", "1000"}, extraArgs)));
            ASSERT_TRUE(servers.back()->start()) << servers.back()->log();
        }
    }

    std::vector<Player> createPlayers(int count) {
        RankClient client(servers[0]->port());
        std::vector<Player> players;
        for (int i = 0; i < count; ++i) {
            players.push_back(client.create("shared-device-" + std::to_string(i)));
            EXPECT_GT(players.back().userId, 0);
        }
        return players;
    }

    std::unique_ptr<TempDir> dir;
    std::unique_ptr<RedisProcess> redis;
    std::vector<std::unique_ptr<ServerProcess>> servers;
};

TEST_F(SharedRedisTest, ManyClientsThroughTwoServersLeaveEachPlayersBestInEachTable) {
    startAll(memoryBase());
    constexpr int kPlayers = 12;
    constexpr int kThreads = 8;
    constexpr int kRequestsPerThread = 150;
    const std::vector<Player> players = createPlayers(kPlayers);

    struct Sent {
        size_t player;
        int32_t score;
        int32_t time;
    };
    std::vector<std::vector<Sent>> sent(kThreads);
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            RankClient client(servers[static_cast<size_t>(t % 2)]->port());
            std::mt19937 random(static_cast<uint32_t>(t + 1));
            for (int i = 0; i < kRequestsPerThread; ++i) {
                // Few players and a narrow range: the same player written through both servers at once.
                Sent one{random() % kPlayers, static_cast<int32_t>(random() % 100000),
                         static_cast<int32_t>(random() % 100000)};
                if (submitBoth(client, players[one.player], one.score, one.time) == std::vector<int>{0, 0})
                    sent[static_cast<size_t>(t)].push_back(one);
                else
                    ++refused;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(refused.load(), 0) << servers[0]->log() << servers[1]->log();

    std::map<size_t, std::pair<int32_t, int32_t>> best; // player -> best score, best time
    for (const auto& list : sent)
        for (const Sent& one : list) {
            auto [it, fresh] = best.try_emplace(one.player, one.score, one.time);
            it->second.first = std::max(it->second.first, one.score);
            it->second.second = std::min(it->second.second, one.time);
        }
    ASSERT_EQ(best.size(), static_cast<size_t>(kPlayers));

    for (const auto& server : servers) {
        RankClient client(server->port());
        std::vector<SPointSearchRankResult> ranks;
        for (size_t p = 0; p < players.size(); ++p) {
            SCOPED_TRACE("player " + std::to_string(p));
            ranks.clear();
            ASSERT_EQ(client.userRank(players[p], {kScore, kTime}, ranks), 0);
            ASSERT_EQ(ranks.size(), 2u);
            EXPECT_EQ(ranks[0].value1, best[p].first);
            EXPECT_EQ(ranks[1].value1, best[p].second);
            EXPECT_EQ(ranks[0].value2, kPlayers); // ranked players: each once
        }
        // And the table itself is in order, best first.
        std::vector<SPointSearchNtoMResult> rows;
        ASSERT_EQ(client.top(players[0], 1, 100, rows, kTime), 0);
        ASSERT_EQ(rows.size(), static_cast<size_t>(kPlayers));
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_LE(rows[i - 1].nValue, rows[i].nValue);
    }
}

TEST_F(SharedRedisTest, RedisKilledUnderLoadKeepsEveryAcknowledgedWriteAndTheServersRecover) {
    startAll(std::filesystem::temp_directory_path()); // a real disk: acknowledged means synced there
    constexpr int kPlayers = 8;
    const std::vector<Player> players = createPlayers(kPlayers);

    // Each writer owns some players and sends each a rising value, so that the value stored tells
    // exactly which writes were applied.
    struct Writer {
        std::vector<size_t> owned;
        std::map<size_t, int32_t> acknowledged; // highest value answered as kept
        std::map<size_t, int32_t> sent;         // highest value sent
        int failures = 0;
    };
    constexpr int kWriters = 4;
    std::vector<Writer> writers(kWriters);
    for (size_t p = 0; p < players.size(); ++p)
        writers[p % kWriters].owned.push_back(p);
    std::atomic<bool> stop{false};
    std::atomic<int> acknowledgedCount{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            Writer& writer = writers[static_cast<size_t>(w)];
            RankClient clients[2] = {RankClient(servers[0]->port()), RankClient(servers[1]->port())};
            for (int32_t value = 1; !stop; ++value) {
                size_t p = writer.owned[static_cast<size_t>(value) % writer.owned.size()];
                writer.sent[p] = value;
                if (submitBoth(clients[value % 2], players[p], value, -value) == std::vector<int>{0, 0}) {
                    writer.acknowledged[p] = value;
                    ++acknowledgedCount;
                } else {
                    ++writer.failures;
                }
            }
        });
    }
    // Registrations go on as well: an id answered is never answered twice.
    std::vector<int32_t> registered;
    int registrationsTried = 0;
    threads.emplace_back([&] {
        RankClient client(servers[1]->port());
        for (int i = 0; !stop; ++i) {
            ++registrationsTried;
            Player player = client.create("load-device-" + std::to_string(i));
            if (player.userId > 0)
                registered.push_back(player.userId);
        }
    });
    auto waitForAcknowledged = [&](int count) {
        auto deadline = Clock::now() + std::chrono::seconds(20);
        while (acknowledgedCount < count && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return acknowledgedCount >= count;
    };

    ASSERT_TRUE(waitForAcknowledged(150));
    redis->crash();
    int atCrash = acknowledgedCount;
    // While Redis is gone the servers answer at once, with their server-error code.
    for (const auto& server : servers) {
        RankClient client(server->port());
        auto started = Clock::now();
        EXPECT_EQ(submitBoth(client, players[0], 1, 1), (std::vector<int>{4, 4}));
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // an outage of some length
    ASSERT_TRUE(redis->start()) << redis->log();
    EXPECT_LT(acknowledgedCount - atCrash, 10); // hardly anything went through without Redis
    ASSERT_TRUE(waitForAcknowledged(acknowledgedCount + 150)) << "the servers did not recover";
    stop = true;
    for (std::thread& thread : threads)
        thread.join();

    int failures = 0;
    for (const auto& server : servers) {
        EXPECT_TRUE(server->running());
        RankClient client(server->port());
        for (const Writer& writer : writers) {
            failures += writer.failures;
            for (size_t p : writer.owned) {
                SCOPED_TRACE("player " + std::to_string(p));
                std::vector<SPointSearchRankResult> ranks;
                ASSERT_EQ(client.userRank(players[p], {kScore, kTime}, ranks), 0);
                // Every acknowledged write is there; one in flight at the crash may be too, once.
                int32_t acknowledged = writer.acknowledged.at(p);
                EXPECT_GE(ranks[0].value1, acknowledged);
                EXPECT_LE(ranks[0].value1, writer.sent.at(p));
                // Each table's value is kept whole or not at all (a request's tables one by one).
                EXPECT_LE(ranks[1].value1, -acknowledged);
                EXPECT_GE(ranks[1].value1, -writer.sent.at(p));
            }
        }
        // One outage: one line saying so, one saying it is over.
        std::string log = server->log();
        EXPECT_EQ(countOf(log, "does not answer"), 1) << log;
        EXPECT_EQ(countOf(log, "answers again"), 1) << log;
    }
    EXPECT_GT(failures, 0);

    std::vector<int32_t> sorted = registered;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // Redis issued no more ids than registrations were tried: none was made twice over.
    EXPECT_LE(std::stoi(redis->command("GET gd:{users}:next")), kPlayers + registrationsTried);
}

TEST_F(SharedRedisTest, AFrozenRedisCostsARequestItsServerErrorNotTheServerItsLife) {
    startAll(memoryBase());
    const std::vector<Player> players = createPlayers(1);
    RankClient client(servers[0]->port());
    ASSERT_EQ(client.submit(players[0], 10), std::vector<int>{0});
    redis->freeze();
    auto started = Clock::now();
    EXPECT_EQ(client.submit(players[0], 20), std::vector<int>{4});
    // The store's command time limit, not the client's own.
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(RedisConnection::kCommandTimeoutMs + 1500));
    redis->thaw();
    // The next request after the retry pause connects again and is served.
    std::vector<int> codes;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while ((codes = client.submit(players[0], 30)) != std::vector<int>{0} && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(codes, std::vector<int>{0});
    std::vector<SPointSearchRankResult> ranks;
    ASSERT_EQ(client.userRank(players[0], {kScore}, ranks), 0);
    EXPECT_EQ(ranks.at(0).value1, 30);
}

// The health check as a monitor sends it; the one-byte code, or -1 without an answer.
int ping(unsigned short port) {
    srv::testing::RawConnection connection;
    std::vector<char> request = netlib::encodePingRequest();
    std::vector<uint8_t> reply;
    if (!connection.connect(port) ||
        !connection.send(netlib::sealFrame(request.data(), request.size(), 0x6B3C29D1u)) ||
        !connection.readReply(0x6B3C29D1u, reply))
        return -1;
    return netlib::decodeResultCodeReply(reply.data(), reply.size(), CMD_PING);
}

TEST_F(SharedRedisTest, PingSaysWhetherTheStoreAnswers) {
    startAll(memoryBase());
    ServerProcess sqlite(dir->path().string());
    ASSERT_TRUE(sqlite.start()) << sqlite.log();
    EXPECT_EQ(ping(sqlite.port()), 0);
    EXPECT_EQ(ping(servers[0]->port()), 0);
    ASSERT_EQ(redis->stop(), 0);
    EXPECT_EQ(ping(servers[0]->port()), 4);
    ASSERT_TRUE(redis->start()) << redis->log();
    auto deadline = Clock::now() + std::chrono::seconds(10);
    int code = -1;
    while ((code = ping(servers[0]->port())) != 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(code, 0);
    // Redis restarted while the server had nothing to ask: the next request is served on a new
    // connection, not failed on the old one.
    ASSERT_EQ(redis->stop(), 0);
    ASSERT_TRUE(redis->start()) << redis->log();
    EXPECT_EQ(ping(servers[0]->port()), 0) << servers[0]->log();
}

TEST_F(SharedRedisTest, AGamesTableLimitHoldsAcrossServersAndAnOperatorRaisesItForBoth) {
    startAll(memoryBase(), {"--max-tables-per-game", "3"});
    const std::vector<Player> players = createPlayers(2);
    RankClient first(servers[0]->port());
    RankClient second(servers[1]->port());
    EXPECT_EQ(first.submitAll(players[0], {"t0", "t1"}), (std::vector<int>{0, 0}));
    EXPECT_EQ(second.submitAll(players[1], {"t2", "t3", "t0"}), (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(
        ServerProcess::runOnce(dir->file("0"), {"--store", redis->url(), "--set-table-limit", "14", "4"}), 0);
    EXPECT_EQ(second.submitAll(players[1], {"t3"}), std::vector<int>{0});
    EXPECT_EQ(first.submitAll(players[0], {"t4"}), std::vector<int>{2});
    EXPECT_EQ(redis->command("SCARD gd:tables:14"), "4");
}

TEST(SharedRedisPassword, TheServersAuthenticateWithThePasswordOfAFileAndNeverShowIt) {
    TempDir dir;
    const std::string password = "pw-7f3c9a-only-in-the-file";
    RedisProcess redis(dir.file("redis"), {"--requirepass", password});
    ASSERT_TRUE(redis.start()) << redis.log();
    std::ofstream(dir.file("redis.password")) << password << "\n";
    std::filesystem::create_directories(dir.path() / "without");
    std::filesystem::create_directories(dir.path() / "with");
    ServerProcess without(dir.file("without"), {"--store", redis.url()});
    ServerProcess with(dir.file("with"),
                       {"--store", redis.url(), "--store-password-file", dir.file("redis.password")});
    ASSERT_TRUE(without.start()) << without.log();
    ASSERT_TRUE(with.start()) << with.log();
    EXPECT_EQ(ping(without.port()), 4);
    EXPECT_EQ(ping(with.port()), 0);
    RankClient client(with.port());
    EXPECT_GT(client.create("password-device").userId, 0);
    EXPECT_NE(without.log().find("NOAUTH"), std::string::npos) << without.log();
    for (const ServerProcess* server : {&without, &with})
        EXPECT_EQ(server->log().find(password), std::string::npos);
    // A file without a password is refused at start, with a word about which file.
    std::ofstream(dir.file("empty.password")) << "\n";
    std::filesystem::create_directories(dir.path() / "empty");
    ServerProcess empty(dir.file("empty"),
                        {"--store", redis.url(), "--store-password-file", dir.file("empty.password")});
    EXPECT_FALSE(empty.start());
    EXPECT_NE(empty.log().find("empty.password"), std::string::npos) << empty.log();
}

} // namespace
} // namespace rankd::testing
