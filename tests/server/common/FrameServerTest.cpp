// The shared request port, in-process with a handler that echoes each request: the shortest and the
// longest payload it takes are the limits it is given, and a length outside them closes the connection
// without an answer. Answers a handler holds back leave only once it has settled them.
#include "netlib/Frame.h"
#include "netlib/SPEncrypt2_0.h"
#include "srv/Log.h"
#include "srv/Server.h"
#include "support/RawConnection.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

namespace srv::testing {
namespace {

constexpr uint32_t kKey = 0x1234ABCDu;

class EchoHandler final : public RequestHandler {
public:
    bool handleFrame(const RequestOrigin&, std::vector<uint8_t>& payload, std::vector<uint8_t>& replyFrame,
                     std::string&) override {
        // Still enciphered as it came: sent back behind its prefix, the client deciphers its own bytes.
        replyFrame.resize(netlib::kFramePrefixSize);
        netlib::encodeFramePrefix(static_cast<int32_t>(payload.size()), replyFrame.data());
        replyFrame.insert(replyFrame.end(), payload.begin(), payload.end());
        return true;
    }
};

// Echoes too, but holds every answer back; at settling, each answer becomes the size of the group it
// was settled in followed by the request, as a store's failure answer replaces its success.
class HoldingHandler final : public RequestHandler {
public:
    bool handleFrame(const RequestOrigin& origin, std::vector<uint8_t>& payload,
                     std::vector<uint8_t>& replyFrame, std::string& why) override {
        std::vector<uint8_t> message = payload;
        SPEncrypt2_0_Decode(message.data(), static_cast<int>(message.size()), kKey);
        m_held.push_back(message);
        return m_echo.handleFrame(origin, payload, replyFrame, why);
    }
    bool answerHeld() const override { return true; }
    void settleHeld(std::vector<std::vector<uint8_t>>& replyFrames) override {
        EXPECT_EQ(replyFrames.size(), m_held.size());
        for (size_t i = 0; i < m_held.size() && i < replyFrames.size(); ++i) {
            std::vector<uint8_t> message = m_held[i];
            message.insert(message.begin(), static_cast<uint8_t>(m_held.size()));
            replyFrames[i] = netlib::sealFrame(message.data(), message.size(), kKey);
        }
        m_held.clear();
    }

private:
    EchoHandler m_echo;
    std::vector<std::vector<uint8_t>> m_held; // the requests, deciphered
};

class FrameServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logger::setLevel(LogLevel::Error); // the refusals are the point; keep the output readable
    }
    void start(RequestHandler& handler) {
        ServerLimits limits;
        limits.minRequestBytes = 4;
        limits.maxRequestBytes = 64;
        server = std::make_unique<Server>(limits, handler);
        ASSERT_TRUE(server->open("127.0.0.1", 0));
        thread = std::thread([this] { ranWell = server->run(); });
    }
    void TearDown() override {
        if (!server)
            return;
        server->requestStop();
        thread.join();
        EXPECT_TRUE(ranWell);
    }

    EchoHandler echo;
    std::unique_ptr<Server> server;
    std::thread thread;
    bool ranWell = false;
};

TEST_F(FrameServerTest, AnswersOnlyPayloadsWithinItsLimits) {
    start(echo);
    struct Case {
        size_t length;
        bool answered;
    } cases[] = {{3, false}, {4, true}, {40, true}, {64, true}, {65, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<uint8_t> message(c.length);
        for (size_t i = 0; i < message.size(); ++i)
            message[i] = static_cast<uint8_t>(i * 7 + 1);
        RawConnection connection;
        ASSERT_TRUE(connection.connect(server->port()));
        ASSERT_TRUE(connection.send(netlib::sealFrame(message.data(), message.size(), kKey)));
        if (c.answered) {
            std::vector<uint8_t> reply;
            ASSERT_TRUE(connection.readReply(kKey, reply));
            EXPECT_EQ(reply, message);
        } else {
            EXPECT_TRUE(connection.closedUnanswered(5000));
        }
    }
}

TEST_F(FrameServerTest, HeldAnswersLeaveAsTheHandlerSettledThem) {
    HoldingHandler holding;
    start(holding);
    // Requests sent together, so that some of them are settled in one group.
    constexpr int kClients = 6;
    std::vector<RawConnection> connections(kClients);
    std::vector<std::vector<uint8_t>> messages;
    for (int i = 0; i < kClients; ++i) {
        messages.push_back(std::vector<uint8_t>(8, static_cast<uint8_t>(i + 1)));
        ASSERT_TRUE(connections[i].connect(server->port()));
        ASSERT_TRUE(connections[i].send(netlib::sealFrame(messages[i].data(), messages[i].size(), kKey)));
    }
    for (int i = 0; i < kClients; ++i) {
        SCOPED_TRACE(i);
        std::vector<uint8_t> reply;
        ASSERT_TRUE(connections[i].readReply(kKey, reply));
        // The settled answer, never the one handleFrame gave: the group's size, then the request.
        ASSERT_EQ(reply.size(), messages[i].size() + 1);
        EXPECT_GE(reply[0], 1);
        EXPECT_LE(reply[0], kClients);
        EXPECT_TRUE(std::equal(messages[i].begin(), messages[i].end(), reply.begin() + 1));
    }
}

} // namespace
} // namespace srv::testing
