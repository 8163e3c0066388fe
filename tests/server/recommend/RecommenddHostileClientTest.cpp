// Clients that misbehave on purpose, against the real service process, on both of its ports: each
// must lose only its own connection while others are answered.
#include "netlib/Frame.h"
#include "netlib/RecommendCodec.h"
#include "netlib/WireBytes.h"
#include "support/HttpGet.h"
#include "support/RawConnection.h"
#include "support/ServiceProcess.h"
#include "support/SlowPeers.h"
#include "support/TempDir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace recommendd::testing {
namespace {

using srv::testing::httpExchange;
using srv::testing::httpGet;
using srv::testing::RawConnection;
using srv::testing::SlowPeerOptions;
using srv::testing::SlowPeers;
using srv::testing::TempDir;

constexpr uint32_t kKey = 0x6B3C29D1u; // the default both sides share
constexpr int kIdleMs = 400;

std::vector<uint8_t> sealed(const std::vector<char>& message, uint32_t key = kKey) {
    return netlib::sealFrame(message.data(), message.size(), key);
}

std::vector<uint8_t> prefixOnly(int32_t length) {
    std::vector<uint8_t> bytes(4);
    netlib::encodeFramePrefix(length, bytes.data());
    return bytes;
}

class RecommenddHostileClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = std::make_unique<ServiceProcess>(
            dir.path().string(), std::vector<std::string>{"--idle-timeout-ms", std::to_string(kIdleMs)});
        ASSERT_TRUE(service->start()) << service->log();
    }

    void TearDown() override {
        EXPECT_EQ(service->stop(), 0);
        if (getenv("RECOMMENDD_SHOW_LOG"))
            std::fputs(service->log().c_str(), stderr);
    }

    void expectOthersAnswered() {
        std::uint8_t open = 0;
        EXPECT_TRUE(netlib::fetchOpenState(service->settings(), "com.zelmora.bystander", 1.0f, open));
        EXPECT_EQ(open, 1);
        EXPECT_EQ(httpGet(service->httpPort(), "/sample-tide.png").status, 200);
    }

    TempDir dir;
    std::unique_ptr<ServiceProcess> service;
};

TEST_F(RecommenddHostileClientTest, RefusedFramesCloseOnlyTheirConnection) {
    std::vector<char> open = netlib::encodeOpenStateRequest("com.zelmora.hostile", 1.0f);
    std::vector<char> unknownCommand = open;
    netlib::putU16(reinterpret_cast<uint8_t*>(unknownCommand.data()) + 2, 9);
    std::vector<char> longer = open;
    longer.push_back(0);
    std::vector<char> shortList = netlib::encodeAppListRequest("p", "c");
    shortList.pop_back();
    std::vector<char> garbage(200);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>(i * 37 + 11);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"length 2^31-1", prefixOnly(0x7fffffff)},
        {"negative length", prefixOnly(-1)},
        {"length above the limit", prefixOnly(1025)},
        {"frame shorter than a header", sealed(std::vector<char>{0, 1})},
        {"wrong cipher key", sealed(open, 0x12345678u)},
        {"unknown command", sealed(unknownCommand)},
        {"open-state request a byte too long", sealed(longer)},
        {"app-list request a byte short", sealed(shortList)},
        {"garbage", sealed(garbage)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection hostile;
        ASSERT_TRUE(hostile.connect(service->port()));
        ASSERT_TRUE(hostile.send(c.bytes));
        EXPECT_TRUE(hostile.closedUnanswered(3000));
        expectOthersAnswered();
    }
    EXPECT_NE(service->log().find("unknown command 9"), std::string::npos);
}

TEST_F(RecommenddHostileClientTest, ARequestWrittenOneByteAtATimeIsAnswered) {
    RawConnection slow;
    ASSERT_TRUE(slow.connect(service->port()));
    slow.sendEachWriteAtOnce();
    std::vector<uint8_t> frame = sealed(netlib::encodeAppListRequest("com.zelmora.slow", "desktop"));
    for (size_t i = 0; i < frame.size(); ++i) {
        ASSERT_TRUE(slow.send(&frame[i], 1));
        if (i == frame.size() / 2)
            expectOthersAnswered();
    }
    std::vector<uint8_t> reply;
    ASSERT_TRUE(slow.readReply(kKey, reply));
    std::vector<app_info> apps;
    ASSERT_TRUE(netlib::decodeAppListReply(reply.data(), reply.size(), apps));
    EXPECT_EQ(apps.size(), 3u);
}

TEST_F(RecommenddHostileClientTest, SilentConnectionsOnBothPortsAreClosedAfterTheTimeout) {
    RawConnection silent;
    ASSERT_TRUE(silent.connect(service->port()));
    RawConnection halfway;
    ASSERT_TRUE(halfway.connect(service->port()));
    ASSERT_TRUE(halfway.send(sealed(netlib::encodeOpenStateRequest("p", 1.0f)).data(), 10));
    RawConnection silentHttp;
    ASSERT_TRUE(silentHttp.connect(service->httpPort()));
    RawConnection halfHead;
    ASSERT_TRUE(halfHead.connect(service->httpPort()));
    ASSERT_TRUE(halfHead.send("GET /sample-tide.png HTTP/1.1\r\nHost:", 36));
    expectOthersAnswered();
    for (RawConnection* connection : {&silent, &halfway, &silentHttp, &halfHead})
        EXPECT_TRUE(connection->closedUnanswered(kIdleMs * 10));
}

TEST_F(RecommenddHostileClientTest, AnHttpHeadThatTricklesInIsCutOffAtTheDeadline) {
    RawConnection trickle;
    ASSERT_TRUE(trickle.connect(service->httpPort()));
    trickle.sendEachWriteAtOnce();
    ASSERT_TRUE(trickle.send("GET /sample-tide.png HTTP/1.1\r\n", 31));
    // A header byte every 50 ms is never idle for long, but the whole head is late. Another process's
    // time-out: the wall clock is all there is to step.
    bool closed = false;
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIdleMs * 10);
    while (!closed && std::chrono::steady_clock::now() < giveUp) {
        if (!trickle.send("X", 1))
            break; // reset: closed as well
        closed = trickle.closedUnanswered(50);
    }
    EXPECT_LT(std::chrono::steady_clock::now(), giveUp) << "the trickling client was never cut off";
    expectOthersAnswered();
}

TEST_F(RecommenddHostileClientTest, SlowPeersOnBothPortsLeaveOthersServed) {
    // Few slots per port, a crowd several times their number on each: a hundred peers from one
    // address and forty from forty addresses of their own, trickling requests that never end and
    // coming back as soon as they are let go.
    EXPECT_EQ(service->stop(), 0);
    service = std::make_unique<ServiceProcess>(
        dir.path().string(), std::vector<std::string>{"--max-connections", "40", "--max-connections-per-peer",
                                                      "8", "--idle-timeout-ms", "5000"});
    ASSERT_TRUE(service->start()) << service->log();
    std::vector<uint8_t> frameStart = prefixOnly(1000);
    frameStart.resize(200, 0);
    std::string head = "GET /sample-tide.png HTTP/1.1\r\nX-Slow: " + std::string(200, 'a');
    std::vector<uint8_t> headStart(head.begin(), head.end());
    std::vector<std::unique_ptr<SlowPeers>> crowds;
    for (unsigned short port : {service->port(), service->httpPort()}) {
        const std::vector<uint8_t>& drip = port == service->port() ? frameStart : headStart;
        crowds.push_back(std::make_unique<SlowPeers>(SlowPeerOptions{port, 100, 1, 100, drip}));
        crowds.push_back(std::make_unique<SlowPeers>(SlowPeerOptions{port, 40, 40, 100, drip}));
    }
    for (auto& crowd : crowds)
        crowd->start();
    // Under way once the service has let each crowd's peers go: its slots are all taken. The limit only
    // guards against a crowd the service never lets go.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (auto& crowd : crowds)
        while (crowd->closedByServer() == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (auto& crowd : crowds)
        ASSERT_GT(crowd->closedByServer(), 0) << "a crowd was never let go: the slots are not all taken";
    for (int i = 0; i < 20; ++i) {
        // The others come while the crowds stand still, behind every connection the crowds made, and
        // must take a slow peer's place; in between, the crowds come back for their slots.
        for (auto& crowd : crowds)
            crowd->pause();
        expectOthersAnswered();
        std::vector<long> rounds;
        for (auto& crowd : crowds) {
            rounds.push_back(crowd->rounds());
            crowd->resume();
        }
        for (size_t c = 0; c < crowds.size(); ++c)
            while (crowds[c]->rounds() < rounds[c] + 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto& crowd : crowds)
        crowd->stop();
}

TEST_F(RecommenddHostileClientTest, DrippingAfterAnIconDoesNotHoldTheConnection) {
    EXPECT_EQ(service->stop(), 0);
    service = std::make_unique<ServiceProcess>(
        dir.path().string(),
        std::vector<std::string>{"--idle-timeout-ms", "400", "--drain-deadline-ms", "300"});
    ASSERT_TRUE(service->start()) << service->log();
    RawConnection chatty;
    ASSERT_TRUE(chatty.connect(service->httpPort()));
    chatty.sendEachWriteAtOnce();
    std::string request = "GET /sample-tide.png HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_TRUE(chatty.send(request.data(), request.size()));
    // A byte every 50 ms after the answer: never idle, but the drain has a deadline of its own. Only a
    // send that fails tells the server's full close (it half-closed after the answer).
    auto start = std::chrono::steady_clock::now();
    auto giveUp = start + std::chrono::seconds(3);
    bool gone = false;
    while (!gone && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gone = !chatty.send("x", 1);
    }
    EXPECT_TRUE(gone);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1200));
}

TEST_F(RecommenddHostileClientTest, OversizedHttpHeadsAreRefusedAndGarbageAfterARequestIsHarmless) {
    std::string huge = "GET /sample-tide.png HTTP/1.1\r\nX-Padding: " + std::string(9000, 'a') + "\r\n\r\n";
    EXPECT_EQ(httpExchange(service->httpPort(), huge).status, 431);
    std::string chatty = "GET /sample-tide.png HTTP/1.1\r\nHost: x\r\n\r\n" + std::string(3000, '\xAB');
    EXPECT_EQ(httpExchange(service->httpPort(), chatty).status, 200);
    expectOthersAnswered();
}

} // namespace
} // namespace recommendd::testing
