// The shared request port, in-process with a handler that echoes each request: the shortest and the
// longest payload it takes are the limits it is given, and a length outside them closes the connection
// without an answer.
#include "netlib/Frame.h"
#include "srv/Log.h"
#include "srv/Server.h"
#include "support/RawConnection.h"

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

class FrameServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logger::setLevel(LogLevel::Error); // the refusals are the point; keep the output readable
        ServerLimits limits;
        limits.minRequestBytes = 4;
        limits.maxRequestBytes = 64;
        server = std::make_unique<Server>(limits, handler);
        ASSERT_TRUE(server->open("127.0.0.1", 0));
        thread = std::thread([this] { ranWell = server->run(); });
    }
    void TearDown() override {
        server->requestStop();
        thread.join();
        EXPECT_TRUE(ranWell);
    }

    EchoHandler handler;
    std::unique_ptr<Server> server;
    std::thread thread;
    bool ranWell = false;
};

TEST_F(FrameServerTest, AnswersOnlyPayloadsWithinItsLimits) {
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

} // namespace
} // namespace srv::testing
