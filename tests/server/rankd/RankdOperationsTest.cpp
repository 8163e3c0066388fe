// What operators run the real server with: several processes on one address (--reuse-port) sharing a
// Redis, and the metrics port a Prometheus scraper reads.
#include "support/FreePort.h"
#include "support/HttpGet.h"
#include "support/RankClient.h"
#include "support/RawConnection.h"
#include "support/RedisProcess.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <thread>

namespace rankd::testing {
namespace {

using srv::testing::httpGet;
using srv::testing::RedisProcess;
using srv::testing::TempDir;

// The metrics port a server wrote to its metrics port file (it follows the request port's file).
unsigned short metricsPortOf(const std::string& file) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    unsigned short port = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(file);
        if (in >> port && port != 0)
            return port;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

// The value of one sample line of the exposition ("NAME{LABELS} VALUE"), or -1 when it is not there.
double sample(const std::string& text, const std::string& name) {
    size_t at = text.find("\n" + name + " ");
    if (at == std::string::npos)
        return -1;
    return std::stod(text.substr(at + name.size() + 2));
}

TEST(RankdOperations, ServersStartedWithReusePortShareOneAddressAndTheConnections) {
    TempDir dir;
    RedisProcess redis(dir.file("redis"));
    ASSERT_TRUE(redis.start());
    const std::string listen = "127.0.0.1:" + std::to_string(srv::testing::freeLoopbackPort());
    std::vector<std::unique_ptr<ServerProcess>> servers;
    for (int i = 0; i < 2; ++i) {
        std::filesystem::create_directories(dir.path() / std::to_string(i));
        servers.push_back(std::make_unique<ServerProcess>(
            dir.file(std::to_string(i)),
            std::vector<std::string>{"--store", redis.url(), "--listen", listen, "--reuse-port",
                                     "--metrics-listen", "127.0.0.1:0", "--metrics-port-file",
                                     dir.file(std::to_string(i) + "/metrics.port")}));
        ASSERT_TRUE(servers.back()->start()) << servers.back()->log();
    }
    ASSERT_EQ(servers[0]->port(), servers[1]->port());
    // A server not asking to share cannot take the address.
    std::filesystem::create_directories(dir.path() / "alone");
    ServerProcess alone(dir.file("alone"), {"--store", redis.url(), "--listen", listen});
    EXPECT_FALSE(alone.start());

    RankClient client(servers[0]->port());
    Player player = client.create("shared-port-device");
    ASSERT_GT(player.userId, 0);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(client.submit(player, i), std::vector<int>{0});
    // The kernel shared the connections out: each server answered some, and both see every write.
    double total = 0;
    for (int i = 0; i < 2; ++i) {
        std::string text =
            httpGet(metricsPortOf(dir.file(std::to_string(i) + "/metrics.port")), "/metrics").body;
        double submissions =
            sample(text, "glimmerdeep_rankd_requests_total{command=\"set_mission_points\",result=\"0\"}");
        EXPECT_GT(submissions, 10) << text;
        total += submissions;
        RankClient direct(servers[static_cast<size_t>(i)]->port());
        std::vector<SPointSearchRankResult> ranks;
        ASSERT_EQ(direct.userRank(player, {"14_1_1_score"}, ranks), 0);
        EXPECT_EQ(ranks.at(0).value1, 199);
    }
    EXPECT_EQ(total, 200);
    // One of them stopping leaves the address served.
    ASSERT_EQ(servers[0]->stop(), 0);
    EXPECT_EQ(client.submit(player, 500), std::vector<int>{0});
}

TEST(RankdOperations, MetricsCountRequestsByCommandAndResultWithLatencyAndTotals) {
    TempDir dir;
    ServerProcess server(dir.path().string(), {"--metrics-listen", "127.0.0.1:0", "--metrics-port-file",
                                               dir.file("metrics.port")});
    ASSERT_TRUE(server.start()) << server.log();
    const unsigned short metrics = metricsPortOf(dir.file("metrics.port"));
    ASSERT_NE(metrics, 0);

    RankClient client(server.port());
    Player player = client.create("metrics-device");
    ASSERT_GT(player.userId, 0);
    ASSERT_EQ(client.submit(player, 10), std::vector<int>{0});
    ASSERT_EQ(client.submit(player, 10, 'x'), std::vector<int>{2}); // a bad order: invalid argument
    EXPECT_EQ(client.rename({player.deviceId, player.userId + 7}, "Thief"), 1);

    // A connection that has sent nothing yet is open while the metrics are read.
    srv::testing::RawConnection waiting;
    ASSERT_TRUE(waiting.connect(server.port()));
    srv::testing::HttpAnswer answer;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do // until the server has accepted it
        answer = httpGet(metrics, "/metrics");
    while (sample(answer.body, "glimmerdeep_rankd_open_connections") < 1 &&
           std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(answer.status, 200);
    EXPECT_NE(answer.headers.find("text/plain; version=0.0.4"), std::string::npos) << answer.headers;
    const std::string& text = answer.body;
    struct Case {
        const char* name;
        double value;
    };
    const Case cases[] = {
        {"glimmerdeep_rankd_requests_total{command=\"create_user\",result=\"0\"}", 1},
        {"glimmerdeep_rankd_requests_total{command=\"set_mission_points\",result=\"0\"}", 1},
        {"glimmerdeep_rankd_requests_total{command=\"set_mission_points\",result=\"2\"}", 1},
        {"glimmerdeep_rankd_requests_total{command=\"modify_user_name\",result=\"1\"}", 1},
        {"glimmerdeep_rankd_request_duration_seconds_count", 4},
        {"glimmerdeep_rankd_request_duration_seconds_bucket{le=\"+Inf\"}", 4},
        {"glimmerdeep_rankd_store_errors_total", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sample(text, c.name), c.value) << c.name << "\n" << text;
    // The waiting connection; the totals as they were at the last refresh.
    EXPECT_GE(sample(text, "glimmerdeep_rankd_open_connections"), 1) << text;
    EXPECT_GE(sample(text, "glimmerdeep_rankd_players"), 0) << text;
    EXPECT_GE(sample(text, "glimmerdeep_rankd_ranking_tables"), 0) << text;
    // Every family is announced before its samples, as scrapers expect.
    for (const char* family :
         {"requests_total counter", "request_duration_seconds histogram", "store_errors_total counter",
          "open_connections gauge", "ranking_tables gauge"})
        EXPECT_NE(text.find(std::string("# TYPE glimmerdeep_rankd_") + family), std::string::npos) << family;
    // Buckets only grow.
    std::regex bucket("_bucket\\{le=\"[^\"]+\"\\} ([0-9]+)");
    double last = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), bucket); it != std::sregex_iterator();
         ++it) {
        double count = std::stod((*it)[1]);
        EXPECT_GE(count, last);
        last = count;
    }

    EXPECT_EQ(httpGet(metrics, "/other").status, 404);
    EXPECT_EQ(srv::testing::httpExchange(metrics, "POST /metrics HTTP/1.1\r\n\r\n").status, 405);
    EXPECT_EQ(server.stop(), 0) << server.log();
}

} // namespace
} // namespace rankd::testing
