// Clients that misbehave on purpose, against the real server process: each must lose only its own
// connection, while other clients are answered and nothing stored is lost.
#include "netlib/Frame.h"
#include "netlib/ReplyCodec.h"
#include "netlib/RequestCodec.h"
#include "netlib/WireBytes.h"
#include "support/RankClient.h"
#include "support/RawConnection.h"
#include "support/ServerProcess.h"
#include "support/SlowPeers.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

namespace rankd::testing {
namespace {

using srv::testing::RawConnection;
using srv::testing::SlowPeerOptions;
using srv::testing::SlowPeers;
using srv::testing::TempDir;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kKey = 0x6B3C29D1u; // the default both sides share
constexpr int kIdleMs = 400;
constexpr int kRequestDeadlineMs = 1000;
constexpr int kDrainDeadlineMs = 300;
const std::string kSecretDevice = "hostile-test-device-7c1e04d2b9a8";

std::vector<uint8_t> sealed(const std::vector<char>& message, uint32_t key = kKey) {
    return netlib::sealFrame(message.data(), message.size(), key);
}

std::vector<char> createUserMessage(const std::string& device) {
    SUserCreateParam param;
    param.nGameID = kTestGame;
    netlib::setText(param.szDevID, device);
    return netlib::encodeCreateUserRequest(param);
}

// True when the reply is a CreateUser answer carrying a new user id.
bool isNewUserReply(const std::vector<uint8_t>& message) {
    return message.size() == 16 && netlib::getU16(message.data() + 2) == 0x1001 &&
           netlib::getI32(message.data() + 4) == CMD_CREATE_USER && netlib::getI32(message.data() + 12) > 0;
}

class RankdHostileClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A thousand connections of our own need descriptors beyond the usual soft limit of 1024.
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }

    void SetUp() override {
        server = std::make_unique<ServerProcess>(
            dir.path().string(),
            std::vector<std::string>{"--idle-timeout-ms", std::to_string(kIdleMs), "--request-deadline-ms",
                                     std::to_string(kRequestDeadlineMs), "--drain-deadline-ms",
                                     std::to_string(kDrainDeadlineMs), "--max-connections", "1100"});
        ASSERT_TRUE(server->start()) << server->log();
        client = std::make_unique<RankClient>(server->port());
        keeper = client->create(kSecretDevice);
        ASSERT_GT(keeper.userId, 0);
        ASSERT_EQ(client->rename(keeper, "Keeper"), 0);
        ASSERT_EQ(client->submit(keeper, 4242), std::vector<int>{0});
    }

    void TearDown() override {
        expectStoredDataIntact();
        EXPECT_EQ(server->stop(), 0);
        // The log may name the player's device only in part.
        EXPECT_EQ(server->log().find(kSecretDevice), std::string::npos);
        if (getenv("RANKD_SHOW_LOG"))
            std::fputs(server->log().c_str(), stderr);
    }

    void expectStoredDataIntact() {
        std::vector<SPointSearchNtoMResult> rows;
        ASSERT_EQ(client->top(keeper, 1, 1, rows), 0);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].nValue, 4242);
        EXPECT_STREQ(rows[0].szUserName, "Keeper");
    }

    void expectOthersAnswered() { EXPECT_GT(client->create("bystander-device-01").userId, 0); }

    void restartWith(std::vector<std::string> args) {
        ASSERT_EQ(server->stop(), 0);
        server = std::make_unique<ServerProcess>(dir.path().string(), std::move(args));
        ASSERT_TRUE(server->start()) << server->log();
        client = std::make_unique<RankClient>(server->port());
    }

    // Sends a byte every 50 ms until the server has let the connection go; how long that took, or
    // giveUpMs when it never did. After an answer the server has half-closed already, so only a send
    // that fails (reset) tells the full close. Another process's deadline: the wall clock is all there
    // is to step.
    static int64_t msUntilLetGo(RawConnection& connection, int giveUpMs, bool answered = false) {
        auto start = Clock::now();
        auto giveUp = start + std::chrono::milliseconds(giveUpMs);
        bool gone = false;
        while (!gone && Clock::now() < giveUp) {
            uint8_t byte = 0x5A;
            gone = !connection.send(&byte, 1);
            if (!gone && answered)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            else if (!gone)
                gone = connection.closedUnanswered(50);
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }

    TempDir dir;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<RankClient> client;
    Player keeper;
};

TEST_F(RankdHostileClientTest, ARequestWrittenOneByteAtATimeIsAnswered) {
    RawConnection slow;
    ASSERT_TRUE(slow.connect(server->port()));
    slow.sendEachWriteAtOnce();
    std::vector<uint8_t> frame = sealed(createUserMessage("slow-device-000001"));
    for (size_t i = 0; i < frame.size(); ++i) {
        ASSERT_TRUE(slow.send(&frame[i], 1));
        if (i == frame.size() / 2)
            expectOthersAnswered(); // a half-read request blocks nobody
    }
    std::vector<uint8_t> reply;
    ASSERT_TRUE(slow.readReply(kKey, reply));
    EXPECT_TRUE(isNewUserReply(reply));
}

TEST_F(RankdHostileClientTest, FramesThatAreRefusedCloseOnlyTheirConnection) {
    std::vector<char> valid = createUserMessage("refused-device-0001");
    std::vector<char> unknownCommand = valid;
    netlib::putI32(reinterpret_cast<uint8_t*>(unknownCommand.data()) + 4, 99);
    std::vector<char> wrongType = valid;
    netlib::putU16(reinterpret_cast<uint8_t*>(wrongType.data()) + 2, 2);
    std::vector<char> shortBody = valid;
    shortBody.pop_back();
    netlib::putI32(reinterpret_cast<uint8_t*>(shortBody.data()) + 8,
                   static_cast<int32_t>(shortBody.size() - 12));
    std::vector<char> lengthLies = valid;
    netlib::putI32(reinterpret_cast<uint8_t*>(lengthLies.data()) + 8, 4000);
    uint8_t huge[4];
    netlib::encodeFramePrefix(0x7fffffff, huge);
    uint8_t negative[4];
    netlib::encodeFramePrefix(-1, negative);
    uint8_t oversized[4];
    netlib::encodeFramePrefix(64 * 1024 + 1, oversized);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"length 2^31-1", std::vector<uint8_t>(huge, huge + 4)},
        {"negative length", std::vector<uint8_t>(negative, negative + 4)},
        {"length above the limit", std::vector<uint8_t>(oversized, oversized + 4)},
        {"wrong cipher key", sealed(valid, 0x12345678u)},
        {"unknown command", sealed(unknownCommand)},
        {"wrong message type", sealed(wrongType)},
        {"body too short for the command", sealed(shortBody)},
        {"header announces more than the frame holds", sealed(lengthLies)},
        {"frame shorter than a header", sealed(std::vector<char>(5, 'x'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection hostile;
        ASSERT_TRUE(hostile.connect(server->port()));
        ASSERT_TRUE(hostile.send(c.bytes));
        EXPECT_TRUE(hostile.closedUnanswered(3000));
        expectOthersAnswered();
    }
    EXPECT_NE(server->log().find("unknown command 99"), std::string::npos);
}

TEST_F(RankdHostileClientTest, GarbageAfterAValidFrameDoesNotSpoilTheAnswer) {
    RawConnection chatty;
    ASSERT_TRUE(chatty.connect(server->port()));
    std::vector<uint8_t> bytes = sealed(createUserMessage("chatty-device-00001"));
    bytes.insert(bytes.end(), 3000, 0xAB);
    ASSERT_TRUE(chatty.send(bytes));
    std::vector<uint8_t> reply;
    ASSERT_TRUE(chatty.readReply(kKey, reply));
    EXPECT_TRUE(isNewUserReply(reply));
}

TEST_F(RankdHostileClientTest, SilentConnectionsAreClosedAfterTheIdleTimeout) {
    RawConnection silent;
    ASSERT_TRUE(silent.connect(server->port()));
    RawConnection halfway;
    ASSERT_TRUE(halfway.connect(server->port()));
    ASSERT_TRUE(halfway.send(sealed(createUserMessage("halfway-device-0001")).data(), 10));
    expectOthersAnswered();
    EXPECT_TRUE(silent.closedUnanswered(kIdleMs * 10));
    EXPECT_TRUE(halfway.closedUnanswered(kIdleMs * 10));
}

TEST_F(RankdHostileClientTest, ARequestThatTricklesInIsCutOffAtItsDeadline) {
    // A byte every 50 ms is never idle for long, but the request is never whole.
    RawConnection trickle;
    ASSERT_TRUE(trickle.connect(server->port()));
    trickle.sendEachWriteAtOnce();
    uint8_t prefix[4];
    netlib::encodeFramePrefix(60000, prefix);
    ASSERT_TRUE(trickle.send(prefix, sizeof prefix));
    EXPECT_LT(msUntilLetGo(trickle, kRequestDeadlineMs * 4), kRequestDeadlineMs * 2);
    expectOthersAnswered();
    EXPECT_NE(server->log().find("request not complete"), std::string::npos);
}

TEST_F(RankdHostileClientTest, BytesAfterTheAnswerDoNotHoldTheConnection) {
    RawConnection chatty;
    ASSERT_TRUE(chatty.connect(server->port()));
    chatty.sendEachWriteAtOnce();
    ASSERT_TRUE(chatty.send(sealed(createUserMessage("chatty-device-00002"))));
    std::vector<uint8_t> reply;
    ASSERT_TRUE(chatty.readReply(kKey, reply));
    EXPECT_TRUE(isNewUserReply(reply));
    // The server has half-closed; what it reads from here on is drained, but only for so long.
    EXPECT_LT(msUntilLetGo(chatty, kDrainDeadlineMs * 10, true), kDrainDeadlineMs * 4);
}

TEST_F(RankdHostileClientTest, SlowPeersFromManyAddressesLeaveOthersServed) {
    // Few slots, a crowd of slow peers several times their number (one address holding a hundred of
    // them, forty more from forty addresses of their own), each trickling a request that never ends
    // and coming back as soon as it is let go.
    restartWith({"--max-connections", "40", "--max-connections-per-peer", "8", "--request-deadline-ms",
                 "5000", "--idle-timeout-ms", "5000"});
    uint8_t prefix[4];
    netlib::encodeFramePrefix(60000, prefix);
    std::vector<uint8_t> drip(prefix, prefix + 4);
    drip.resize(200, 0);
    SlowPeers crowd({server->port(), 100, 1, 100, drip});
    SlowPeers botnet({server->port(), 40, 40, 100, drip});
    crowd.start();
    botnet.start();
    // Under way once the server has let peers of both go: its slots are all taken. The limit only guards
    // against crowds the server never lets go.
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while ((crowd.closedByServer() == 0 || botnet.closedByServer() == 0) && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(crowd.closedByServer(), 0);
    ASSERT_GT(botnet.closedByServer(), 0);

    int answered = 0;
    int64_t slowestMs = 0;
    for (int i = 0; i < 40; ++i) {
        // Each player comes while the crowds stand still between two rounds, behind every connection they
        // made, so that a test thread the machine leaves waiting between its connect and its request is
        // not taken for a slow peer; in between, the crowds come back for their slots.
        crowd.pause();
        botnet.pause();
        auto start = Clock::now();
        if (client->create("legit-device-" + std::to_string(i)).userId > 0)
            ++answered;
        slowestMs = std::max<int64_t>(
            slowestMs, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        const long crowdRounds = crowd.rounds();
        const long botnetRounds = botnet.rounds();
        crowd.resume();
        botnet.resume();
        while (crowd.rounds() == crowdRounds || botnet.rounds() == botnetRounds)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    crowd.stop();
    botnet.stop();
    EXPECT_EQ(answered, 40) << "slowest " << slowestMs << " ms";
    // The address with a hundred peers churned its own slots.
    EXPECT_GT(crowd.closedByServer(), 50);
    expectStoredDataIntact();
}

TEST_F(RankdHostileClientTest, GuessingGiftSerialsIsSlowedPerAddressAndPerPlayer) {
    ASSERT_EQ(ServerProcess::runOnce(dir.path().string(), {"--add-gift", "RATE-GIFT-0001", "gold=9"}), 0);
    // One ask of a gift serial from an address, for the player arg0/arg1; the result code.
    auto ask = [&](const char* from, int32_t arg0, int32_t arg1, const char* serial) {
        SGiftParam gift;
        gift.nArg0 = arg0;
        gift.nArg1 = arg1;
        netlib::setText(gift.szGiftSn, serial);
        RawConnection connection;
        if (!connection.connect(server->port(), from) ||
            !connection.send(sealed(netlib::encodeGiftRequestRequest(gift))))
            return -1;
        std::vector<uint8_t> reply;
        if (!connection.readReply(kKey, reply))
            return -1;
        SGiftReply answer;
        return netlib::decodeGiftRequestReply(reply.data(), reply.size(), answer);
    };
    // A guesser on one address: a few wrong guesses are told so, then even the right serial is refused
    // for now; someone else, from elsewhere, still gets their gift.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ask("127.10.0.1", 7, i, ("GUESS-" + std::to_string(i)).c_str()), 6) << i;
    EXPECT_EQ(ask("127.10.0.1", 7, 99, "RATE-GIFT-0001"), 4);
    EXPECT_EQ(ask("127.10.0.2", 8, 0, "RATE-GIFT-0001"), 0);
    // A guesser spread over addresses, for one player: the player's own rate holds.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ask(srv::testing::slowPeerAddress(10 + i).c_str(), 9, 9, "GUESS-X"), 6) << i;
    EXPECT_EQ(ask("127.10.0.30", 9, 9, "RATE-GIFT-0001"), 4);
    EXPECT_NE(server->log().find("refused: gift asks over the rate"), std::string::npos);
    expectOthersAnswered();
}

TEST_F(RankdHostileClientTest, AThousandIdleConnectionsDoNotStopTheService) {
    std::vector<RawConnection> idle(1000);
    for (RawConnection& connection : idle)
        ASSERT_TRUE(connection.connect(server->port()));
    for (int i = 0; i < 20; ++i)
        expectOthersAnswered();
    expectStoredDataIntact();
    // Every one of them is let go in time.
    for (RawConnection& connection : idle)
        ASSERT_TRUE(connection.closedUnanswered(kIdleMs * 20));
}

TEST_F(RankdHostileClientTest, AtTheLimitTheOldestWaitingConnectionGivesWay) {
    restartWith({"--max-connections", "3"});
    std::vector<RawConnection> held(3);
    for (RawConnection& connection : held)
        ASSERT_TRUE(connection.connect(server->port()));
    // Every slot waits for a request: a newcomer takes the oldest one's place and is answered.
    expectOthersAnswered();
    EXPECT_TRUE(held[0].closedUnanswered(3000));
    held.clear();
    // Once they are gone, service resumes. The server sees the closes in its own time: another process,
    // so there is nothing to step but the wall clock.
    bool answered = false;
    for (int attempt = 0; attempt < 200 && !answered; ++attempt) {
        answered = client->create("after-limit-device").userId > 0;
        if (!answered)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(answered);
}

} // namespace
} // namespace rankd::testing
