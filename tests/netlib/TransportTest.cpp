/*
 * Exercises the client transport over real loopback sockets, from settings and address choice to
 * whole exchanges and the socket handles below them. Exchange tests start a ScriptedPeer, send one
 * sample request through DBTClient, and check the result, the reply and often the time taken. That
 * time tells a refusal made at once from one that came from a timeout. The handle tests skip
 * DBTClient and call the SWL functions directly. Sockets there do not block, so several tests
 * retry in a bounded loop until the other side has acted.
 */
#include "ScriptedPeer.h"
#include "netlib/CSWL_TCP_Handle.h"
#include "netlib/DBTClient.h"
#include "netlib/Frame.h"
#include "netlib/ReplyCodec.h"
#include "netlib/SWL_Public.h"
#include "netlib/WireBytes.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace netlib_test;
using Clock = std::chrono::steady_clock;

// Short limits so that failing exchanges end quickly; the defaults are checked on their own.
netlib::TransportSettings quickSettings() {
    // Fields not set here keep their defaults, including the cipher key and the reply limit.
    netlib::TransportSettings settings;
    settings.connectTimeoutMs = 1000;
    settings.lengthSendTimeoutMs = 300;
    settings.minPayloadSendTimeoutMs = 300;
    settings.lengthRecvTimeoutMs = 300;
    settings.minPayloadRecvTimeoutMs = 300;
    return settings;
}

long long millisSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// One exchange of message with the peer; the reply (if any) is kept.
struct Exchange {
    // 1 after a complete exchange, 0 after a failed one.
    int result = 0;
    std::unique_ptr<char[]> reply;
    // Starts at -1 so that an untouched length differs from that of an empty reply, which is 0.
    int replyLength = -1;
    long long elapsedMs = 0;
};

// The message is taken by value because SendAndRecv enciphers the buffer it is given; the caller's
// copy stays plain.
Exchange exchange(const char* host, std::uint16_t port, std::vector<char> message,
                  const netlib::TransportSettings& settings) {
    DBTClient client(host, port, settings);
    Exchange done;
    char* reply = nullptr;
    // The clock starts after the client is built, so work done in its constructor is not counted.
    const auto start = Clock::now();
    done.result =
        client.SendAndRecv(message.data(), static_cast<int>(message.size()), &reply, &done.replyLength);
    done.elapsedMs = millisSince(start);
    // The caller owns the reply array. Taking it over here frees it however the test ends, and a
    // null pointer is fine.
    done.reply.reset(reply);
    return done;
}

std::vector<char> sampleRequest() {
    return netlib::buildMessage(1, CMD_GIFT_CONFIRM,
                                reinterpret_cast<const std::uint8_t*>("0123456789abcdef01234567"), 24);
}

// A length prefix with no body, so that a script can announce a length that does not match what it
// sends.
Bytes prefix(std::int32_t length) {
    Bytes bytes(4);
    netlib::encodeFramePrefix(length, bytes.data());
    return bytes;
}

TEST(TransportSettings, DefaultsAreTheDeploymentDefaults) {
    const netlib::RankServerSettings settings;
    EXPECT_EQ(settings.host, "127.0.0.1");
    EXPECT_EQ(settings.port, 6600);
    // ScriptedPeer uses the same value as its default key. The exchanges here set no key on either
    // side, so the two defaults must stay equal.
    EXPECT_EQ(settings.transport.cipherKey, 0x6B3C29D1u);
    EXPECT_EQ(settings.transport.fallbackAddress, "127.0.0.1");
    EXPECT_EQ(settings.transport.maxReplyLength, 1 << 20);
    EXPECT_EQ(settings.transport.connectTimeoutMs, 5000);
    EXPECT_EQ(settings.transport.lengthSendTimeoutMs, 3000);
    EXPECT_EQ(settings.transport.minPayloadSendTimeoutMs, 5000);
    EXPECT_EQ(settings.transport.lengthRecvTimeoutMs, 5000);
    EXPECT_EQ(settings.transport.minPayloadRecvTimeoutMs, 5000);
}

TEST(TransportSettings, EnvironmentOverridesValidValuesOnly) {
    // The environment belongs to the whole process, so the variables set here are removed at the
    // end of the test.
    setenv("GLIMMERDEEP_RANK_HOST", "rank.example", 1);
    setenv("GLIMMERDEEP_RANK_PORT", "7001", 1);
    setenv("GLIMMERDEEP_RANK_KEY", "0xA1B2C3D4", 1);
    setenv("GLIMMERDEEP_RANK_FALLBACK", "10.1.2.3", 1);
    setenv("GLIMMERDEEP_RANK_MAX_REPLY", "4096", 1);
    netlib::RankServerSettings settings = netlib::rankServerSettingsFromEnvironment();
    EXPECT_EQ(settings.host, "rank.example");
    EXPECT_EQ(settings.port, 7001);
    EXPECT_EQ(settings.transport.cipherKey, 0xA1B2C3D4u);
    EXPECT_EQ(settings.transport.fallbackAddress, "10.1.2.3");
    EXPECT_EQ(settings.transport.maxReplyLength, 4096);

    // Each value breaks a different rule: a port above 65535, a key that is not hexadecimal, a
    // fallback that is a name instead of a dotted address, and a negative length. The expected
    // results are the defaults, not the valid values read earlier.
    setenv("GLIMMERDEEP_RANK_PORT", "70000", 1);
    setenv("GLIMMERDEEP_RANK_KEY", "not-hex", 1);
    setenv("GLIMMERDEEP_RANK_FALLBACK", "host.name", 1);
    setenv("GLIMMERDEEP_RANK_MAX_REPLY", "-5", 1);
    settings = netlib::rankServerSettingsFromEnvironment();
    EXPECT_EQ(settings.port, 6600);
    EXPECT_EQ(settings.transport.cipherKey, 0x6B3C29D1u);
    EXPECT_EQ(settings.transport.fallbackAddress, "127.0.0.1");
    EXPECT_EQ(settings.transport.maxReplyLength, 1 << 20);
    for (const char* name : {"GLIMMERDEEP_RANK_HOST", "GLIMMERDEEP_RANK_PORT", "GLIMMERDEEP_RANK_KEY",
                             "GLIMMERDEEP_RANK_FALLBACK", "GLIMMERDEEP_RANK_MAX_REPLY"}) {
        unsetenv(name);
    }
}

TEST(FrameLimits, PayloadLimitsGrowWithLengthAboveTheMinimum) {
    const netlib::TransportSettings settings;
    struct Case {
        int length;
        int sendMs;
        int recvMs;
    };
    // Above the minimum, sending is allowed 1 ms for 5 bytes and receiving 1 ms for 10. For 100000
    // bytes that gives 20000 and 10000 ms. For 20000 bytes it would give 4000 and 2000 ms, so the
    // minimum of 5000 applies to both.
    const Case cases[] = {
        {0, 5000, 5000}, {20000, 5000, 5000}, {100000, 20000, 10000}, {1000000, 200000, 100000}};
    for (const Case& c : cases) {
        EXPECT_EQ(netlib::payloadSendLimitMs(c.length, settings), c.sendMs) << c.length;
        EXPECT_EQ(netlib::payloadRecvLimitMs(c.length, settings), c.recvMs) << c.length;
    }
    // Both ends of the range are accepted: an empty frame and one of exactly the maximum length.
    EXPECT_TRUE(netlib::isAcceptableFrameLength(0, 10));
    EXPECT_TRUE(netlib::isAcceptableFrameLength(10, 10));
    EXPECT_FALSE(netlib::isAcceptableFrameLength(11, 10));
    EXPECT_FALSE(netlib::isAcceptableFrameLength(-1, 10));
}

TEST(DBTClientAddress, DottedHostIsUsedAsIsAndAnUnknownNameFallsBack) {
    netlib::TransportSettings settings;
    // Differs from the address of localhost, so the checks below can tell a resolved name from the
    // fallback.
    settings.fallbackAddress = "127.0.0.9";
    DBTClient dotted("10.20.30.40", 1, settings);
    EXPECT_STREQ(dotted.GetServerIp(), "10.20.30.40");
    DBTClient named("localhost", 1, settings);
    EXPECT_STREQ(named.GetServerIp(), "127.0.0.1");
    // The .invalid domain is reserved and does not resolve, so this lookup is bound to fail.
    DBTClient unknown("no-such-host.invalid", 1, settings);
    EXPECT_STREQ(unknown.GetServerIp(), "127.0.0.9");
}

TEST(DBTClientAddress, AnUnknownNameConnectsToTheFallbackAddress) {
    ScriptedPeer peer(answerWith(netlib::encodeResultCodeReply(CMD_GIFT_CONFIRM, 0)));
    const Exchange done = exchange("no-such-host.invalid", peer.port(), sampleRequest(), quickSettings());
    EXPECT_EQ(done.result, 1);
    EXPECT_EQ(peer.connections(), 1);
}

TEST(DBTClientExchange, RightAnswerIsDecipheredAndTheRequestArrivesIntact) {
    const std::vector<char> reply = netlib::encodeResultCodeReply(CMD_GIFT_CONFIRM, 8);
    ScriptedPeer peer(answerWith(reply));
    const std::vector<char> request = sampleRequest();
    // A working copy, since the original is needed below to compare with what the peer received.
    std::vector<char> buffer = request;
    DBTClient client("127.0.0.1", peer.port(), quickSettings());
    char* answer = nullptr;
    int answerLength = 0;
    ASSERT_EQ(client.SendAndRecv(buffer.data(), static_cast<int>(buffer.size()), &answer, &answerLength), 1);
    // Takes ownership at once, so the reply is freed even if a later assertion leaves the test.
    const std::unique_ptr<char[]> owned(answer);
    EXPECT_EQ(std::vector<char>(answer, answer + answerLength), reply);
    EXPECT_NE(buffer, request); // enciphered in place, not restored
    // The script records the request before it answers, so it is already in the list once the
    // client has its reply.
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0], Bytes(request.begin(), request.end()));
}

TEST(DBTClientExchange, AZeroLengthReplyIsDeliveredEmpty) {
    // Sends a frame whose message is empty. Length 0 is a valid reply and must not be mistaken for
    // a failure.
    ScriptedPeer peer(answerWith({}));
    const Exchange done = exchange("127.0.0.1", peer.port(), sampleRequest(), quickSettings());
    EXPECT_EQ(done.result, 1);
    EXPECT_EQ(done.replyLength, 0);
}

TEST(DBTClientExchange, FailsWithoutAReplyFromAPeerThatMisbehaves) {
    struct Case {
        const char* name;
        ScriptedPeer::Script script;
    };
    // In some cases the peer closes, in others it keeps the connection open. The open ones prove
    // that the client gives up by its own checks or time limits.
    const Case cases[] = {
        {"closes at once", closeAtOnce()},
        {"closes after the request",
         [](PeerConnection& connection) {
             Bytes request;
             connection.readRequest(request);
         }},
        {"short prefix",
         [](PeerConnection& connection) {
             Bytes request;
             connection.readRequest(request);
             // Two of the four prefix bytes, after which the script returns and the connection
             // closes.
             connection.writeRaw(Bytes{10, 0});
         }},
        {"negative length",
         [](PeerConnection& connection) {
             Bytes request;
             connection.readRequest(request);
             connection.writeRaw(prefix(-1));
             // Holding the connection open means the client has to reject the length itself and
             // cannot fail just because the peer closed.
             connection.waitForClose();
         }},
        {"half a reply, then silence",
         [](PeerConnection& connection) {
             Bytes request;
             connection.readRequest(request);
             Bytes half = prefix(100);
             // The 4 prefix bytes and 50 of the 100 announced.
             half.resize(4 + 50, 0xAA);
             connection.writeRaw(half);
             // No close follows, so the client has to stop by its receive limit. For 100 bytes
             // that is the minimum, set to 300 ms here.
             connection.waitForClose();
         }},
        {"half a reply, then close",
         [](PeerConnection& connection) {
             Bytes request;
             connection.readRequest(request);
             Bytes half = prefix(100);
             half.resize(4 + 50, 0xAA);
             // The same bytes as in the case before, but returning closes the connection, so the
             // body ends early.
             connection.writeRaw(half);
         }},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer(c.script);
        const Exchange done = exchange("127.0.0.1", peer.port(), sampleRequest(), quickSettings());
        EXPECT_EQ(done.result, 0) << c.name;
        // On failure the caller gets no buffer, so there is nothing to free.
        EXPECT_EQ(done.reply, nullptr) << c.name;
        // Well above the 300 ms limits in use, yet below the 5000 ms defaults, so it also shows
        // that the given settings are applied.
        EXPECT_LT(done.elapsedMs, 2000) << c.name;
    }
}

TEST(DBTClientExchange, AReplyLongerThanTheLimitIsRefusedBeforeWaitingForIt) {
    // The first length is one byte over the default limit of 1048576; the second is the largest a
    // signed 32-bit prefix can hold.
    for (std::int32_t announced : {(1 << 20) + 1, 0x7FFFFFFF}) {
        ScriptedPeer peer([announced](PeerConnection& connection) {
            Bytes request;
            connection.readRequest(request);
            connection.writeRaw(prefix(announced));
            // Stays open so that a quick failure can come only from the announced length.
            connection.waitForClose();
        });
        // Default limits: had the client tried to receive the body it would have waited 5 s or more.
        const Exchange done =
            exchange("127.0.0.1", peer.port(), sampleRequest(), netlib::TransportSettings{});
        EXPECT_EQ(done.result, 0) << announced;
        EXPECT_LT(done.elapsedMs, 1000) << announced;
    }
}

TEST(DBTClientExchange, TheReplyLimitIsASetting) {
    netlib::TransportSettings settings = quickSettings();
    // The result code reply has to fit in 13 bytes and the create-user reply has to be longer. A
    // change to either format may require a new limit here.
    settings.maxReplyLength = 13;
    ScriptedPeer fits(answerWith(netlib::encodeResultCodeReply(CMD_GIFT_CONFIRM, 0)));
    EXPECT_EQ(exchange("127.0.0.1", fits.port(), sampleRequest(), settings).result, 1);
    ScriptedPeer tooLong(answerWith(netlib::encodeCreateUserReply(5)));
    EXPECT_EQ(exchange("127.0.0.1", tooLong.port(), sampleRequest(), settings).result, 0);
}

TEST(DBTClientExchange, ASilentServerEndsTheExchangeAfterAboutFiveSeconds) {
    ScriptedPeer peer(staySilent());
    // The peer drains the request, so sending succeeds and the wait for the reply's length prefix
    // is what runs out, at 5000 ms by default.
    const Exchange done = exchange("127.0.0.1", peer.port(), sampleRequest(), netlib::TransportSettings{});
    EXPECT_EQ(done.result, 0);
    // Slightly under 5000 ms to allow for timer rounding; the upper bound leaves room for a busy
    // machine.
    EXPECT_GE(done.elapsedMs, 4900);
    EXPECT_LT(done.elapsedMs, 7000);
}

TEST(DBTClientExchange, NoServerListeningFailsTheExchange) {
    // Bound to port 0 only to have the system pick a free port. It never listens, so connecting to
    // that port is refused.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe); // the port is now free and nobody listens on it
    const Exchange done = exchange("127.0.0.1", ntohs(address.sin_port), sampleRequest(), quickSettings());
    EXPECT_EQ(done.result, 0);
}

// A handle connected to the peer.
netlib::TcpHandlePtr connectTo(const ScriptedPeer& peer) {
    // The result is null when connecting fails, so tests check it before using the handle.
    return netlib::TcpHandlePtr(SWL_TCP_Connect1(peer.port(), "127.0.0.1", 0, 1000));
}

TEST(SwlTcpConnect, AZeroTimeOutNeverGivesAHandle) {
    ScriptedPeer peer(staySilent());
    // The peer is listening, so the zero time limit is the only reason for this call to fail.
    EXPECT_EQ(SWL_TCP_Connect1(peer.port(), "127.0.0.1", 0, 0), nullptr);
    // Five parts do not make a dotted address, so this fails although port and time limit are
    // good.
    EXPECT_EQ(SWL_TCP_Connect1(peer.port(), "127.0.0.1.5", 0, 1000), nullptr);
    EXPECT_EQ(SWL_TCP_Connect("127.0.0.1", 0, 1000), nullptr); // no port
    // The control case: the same peer accepts a connection when the arguments are valid.
    EXPECT_NE(connectTo(peer), nullptr);
}

TEST(SwlTcpConnect, AServerThatNeverCompletesTheHandshakeTimesOut) {
    // A listener whose accept queue is full drops further handshakes, so the next connect hangs.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    const std::uint16_t port = ntohs(address.sin_port);
    // Keeps the earlier connections open, so that they go on filling the accept queue.
    std::vector<netlib::TcpHandlePtr> queued;
    netlib::TcpHandlePtr timedOut;
    long long elapsedMs = 0;
    // How many connections a backlog of 0 lets through depends on the system, so the test connects
    // until one fails instead of assuming a number.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto start = Clock::now();
        netlib::TcpHandlePtr handle(SWL_TCP_Connect1(port, "127.0.0.1", 0, 300));
        elapsedMs = millisSince(start);
        // Leaving here keeps the time of the failed attempt in elapsedMs, which is what the checks
        // below measure.
        if (handle == nullptr) {
            break;
        }
        queued.push_back(std::move(handle));
    }
    close(listener);
    // Fewer than 8 handles means that one attempt did fail. Otherwise the times below would belong
    // to a successful connect.
    EXPECT_LT(queued.size(), 8u);
    EXPECT_GE(elapsedMs, 290);
    EXPECT_LT(elapsedMs, 1500);
}

TEST(CswlTcpHandle, RecvAllReturnsWhatArrivedAfterTheIdleLimitOrAtClose) {
    struct Case {
        const char* name;
        bool closeAfterHalf;
        int idleLimitMs;
        long long minMs;
        long long maxMs;
    };
    // A close ends the wait long before the idle limit would.
    const Case cases[] = {{"silent after half", false, 200, 190, 1500},
                          {"closed after half", true, 3000, 0, 2000}};
    for (const Case& c : cases) {
        // Capturing c by reference works because the peer is destroyed, and its thread joined, at
        // the end of each pass. The handle is declared later and so closes first, which also ends
        // waitForClose.
        ScriptedPeer peer([&c](PeerConnection& connection) {
            // Ten bytes of value 7, half of the 20 that the client asks for.
            connection.writeRaw(Bytes(10, 7));
            if (!c.closeAfterHalf) {
                connection.waitForClose();
            }
        });
        netlib::TcpHandlePtr handle = connectTo(peer);
        ASSERT_NE(handle, nullptr);
        char buffer[20];
        const auto start = Clock::now();
        // Running out of time or meeting a close gives the count received so far, so a caller has
        // to compare it with the size it wanted.
        EXPECT_EQ(handle->RecvAll(buffer, 20, c.idleLimitMs), 10) << c.name;
        EXPECT_GE(millisSince(start), c.minMs) << c.name;
        EXPECT_LT(millisSince(start), c.maxMs) << c.name;
        // A short count from RecvAll leaves the error flag clear, even when the peer has closed.
        EXPECT_FALSE(handle->HasError()) << c.name;
    }
}

TEST(CswlTcpHandle, SendAllWithoutALimitSendsEverything) {
    const std::size_t total = 4u << 20; // more than the socket buffers hold at once
    ScriptedPeer peer(staySilent());    // a silent peer still drains what it is sent
    netlib::TcpHandlePtr handle = connectTo(peer);
    ASSERT_NE(handle, nullptr);
    const std::vector<char> data(total, 'z');
    // A limit of 0 means no limit here, whereas a connect with 0 gives no handle at all.
    EXPECT_EQ(handle->SendAll(data.data(), static_cast<int>(total), 0), static_cast<int>(total));
}

TEST(CswlTcpHandle, AHardSendErrorIsStickyAndRecvReportsAClosedPeer) {
    ScriptedPeer peer(closeAtOnce());
    netlib::TcpHandlePtr handle = connectTo(peer);
    ASSERT_NE(handle, nullptr);
    char byte = 0;
    int got = 0;
    // Recv gives 0 while nothing has arrived, so the loop waits for the close to show, for about a
    // second at most.
    for (int i = 0; i < 200 && (got = handle->Recv(&byte, 1)) == 0; ++i) {
        usleep(5000);
    }
    EXPECT_EQ(got, -1);
    EXPECT_TRUE(handle->HasError());
    // The error was found while receiving, yet it also stops later sends: SendAll gives -1 and not
    // a count of 0.
    EXPECT_EQ(handle->SendAll("x", 1, 100), -1);
}

TEST(SwlListen, AcceptsAConnectionAndReportsBothEnds) {
    // Port 0 lets the system choose; the port is read back below with SWL_GetSockName.
    netlib::TcpHandlePtr listener(SWL_TCP_Listen1(0, "127.0.0.1", 4));
    ASSERT_NE(listener, nullptr);
    // An address with three parts is refused, although some system parsers accept that form.
    EXPECT_EQ(SWL_TCP_Listen1(0, "127.0.0", 4), nullptr);
    unsigned long listenIp = 0;
    unsigned short listenPort = 0;
    ASSERT_EQ(SWL_GetSockName(listener->GetSocket(), &listenIp, &listenPort), 0);
    EXPECT_EQ(listenIp, inet_addr("127.0.0.1"));
    EXPECT_EQ(listener->Accept(nullptr, nullptr), nullptr); // nobody waiting yet

    // Exactly enough for the longest text: 15 characters of address, a separator, 5 digits of port
    // and the terminator.
    char address[22];
    SWL_DigitToStringAddr(listenIp, listenPort, address);
    // This succeeds before Accept is called, because the system completes the handshake and queues
    // the connection.
    netlib::TcpHandlePtr client(SWL_TCP_Connect(address, 0, 1000));
    ASSERT_NE(client, nullptr);
    unsigned long peerIp = 0;
    unsigned short peerPort = 0;
    netlib::TcpHandlePtr accepted;
    // Accept does not wait, so it is retried until the queued connection is handed over.
    for (int i = 0; i < 200 && accepted == nullptr; ++i) {
        accepted.reset(listener->Accept(&peerIp, &peerPort));
        usleep(1000);
    }
    ASSERT_NE(accepted, nullptr);
    unsigned short clientPort = 0;
    SWL_GetSockName(client->GetSocket(), nullptr, &clientPort);
    // The port reported by Accept is the client's own local port, which proves that it describes
    // the remote end.
    EXPECT_EQ(peerPort, clientPort);
    EXPECT_EQ(peerIp, inet_addr("127.0.0.1"));
    EXPECT_EQ(accepted->GetStatus(), SWL_TCP_STATUS_CONNECTED);

    // The accepted socket is non-blocking like the others: nothing waiting gives 0 at once.
    char byte = 0;
    EXPECT_EQ(accepted->Recv(&byte, 1), 0);
    EXPECT_EQ(client->SendAll("hello", 5, 1000), 5);
    // Holds the five letters without a terminator, so the string below is built with an explicit
    // length.
    char text[5];
    EXPECT_EQ(accepted->RecvAll(text, 5, 1000), 5);
    EXPECT_EQ(std::string(text, 5), "hello");
}

TEST(SwlUdp, ADatagramArrivesWithItsSender) {
    const int receiver = SWL_UDP_Bind(0, inet_addr("127.0.0.1"));
    const int sender = SWL_UDP_Bind(0, inet_addr("127.0.0.1"));
    ASSERT_GE(receiver, 0);
    ASSERT_GE(sender, 0);
    unsigned short receiverPort = 0;
    unsigned short senderPort = 0;
    // Both sockets were bound to port 0. The sender needs the receiver's real port to address it,
    // and its own is compared with the reported source.
    SWL_GetSockName(receiver, nullptr, &receiverPort);
    SWL_GetSockName(sender, nullptr, &senderPort);
    EXPECT_EQ(SWL_UDP_Sendto(sender, "ping", 4, inet_addr("127.0.0.1"), receiverPort), 4);
    char buffer[16];
    unsigned long fromIp = 0;
    unsigned short fromPort = 0;
    int got = -1;
    // Here an empty socket gives a negative result, unlike Recv on a TCP handle, which gives 0.
    // The loop retries up to 200 times, 1 ms apart.
    for (int i = 0;
         i < 200 && (got = SWL_UDP_Recvfrom(receiver, buffer, sizeof buffer, &fromIp, &fromPort)) < 0; ++i) {
        usleep(1000);
    }
    EXPECT_EQ(got, 4);
    EXPECT_EQ(fromPort, senderPort);
    EXPECT_EQ(fromIp, inet_addr("127.0.0.1"));
    // The UDP functions return plain descriptors that no handle owns, so they are closed by hand.
    SWL_Closesocket(receiver);
    SWL_Closesocket(sender);
}

} // namespace
