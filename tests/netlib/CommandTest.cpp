/*
 * Runs the commands of CCmdManager against a scripted peer that answers with prepared bytes, and
 * compares the result code and a text form of the outputs with what is expected. The table in
 * commandCases describes each command once, and runAgainst plays one entry against one reply while
 * also checking the request that went out. The remaining tests cover what a single reply cannot
 * show: requests refused before sending, a peer that closes, an abort from another thread and the
 * lifetime of the shared manager.
 */
#include "ScriptedPeer.h"
#include "netlib/CCmdManager.h"
#include "netlib/ReplyCodec.h"
#include "netlib/TextField.h"
#include "netlib/WireBytes.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace netlib_test;

// Short limits keep a test brief when the peer does not answer. The abort test raises one of them,
// because there the limit must not be what ends the wait.
netlib::RankServerSettings settingsFor(std::uint16_t port) {
    netlib::RankServerSettings settings;
    settings.port = port;
    settings.transport.connectTimeoutMs = 1000;
    settings.transport.lengthSendTimeoutMs = 300;
    settings.transport.minPayloadSendTimeoutMs = 300;
    settings.transport.lengthRecvTimeoutMs = 300;
    settings.transport.minPayloadRecvTimeoutMs = 300;
    return settings;
}

// The replies are scripted, so these values only have to make a plausible request; the checks look
// at its size and header, not at the head.
template <typename Param> void fillHead(Param& param) {
    param.nGameID = 14;
    netlib::setText(param.szDevID, "dev-1");
    param.nUserID = 77;
}

// Leaves a name in a fixed-size field, so the rows can be compared after a trip through the codec.
SPointSearchNtoMResult row(std::int32_t rank, std::int32_t value, const char* name, char self) {
    SPointSearchNtoMResult r;
    r.nRank = rank;
    r.nValue = value;
    netlib::setText(r.szUserName, name);
    r.cSelf = self;
    return r;
}

// Turns the rows into one string that a table entry can hold. cSelf is a character, so it prints
// as the digit itself: "1 900 0 Ada;".
std::string rowsText(const std::vector<SPointSearchNtoMResult>& rows) {
    std::ostringstream text;
    for (const SPointSearchNtoMResult& r : rows) {
        text << r.nRank << ' ' << r.nValue << ' ' << r.cSelf << ' ' << r.szUserName << ';';
    }
    return text.str();
}

// A command run against a fresh set of outputs: its result and a text of what it wrote.
using Run = std::function<std::pair<int, std::string>(CCmdManager&)>;

// Holds what one command sends and how it must react to good and bad replies. Entries are filled
// by position, so a new member needs a value at the same place in each entry of commandCases. The
// text members exist because the commands have outputs of different types, which one loop could
// not compare directly.
struct CommandCase {
    const char* name;
    std::int32_t cmd;
    std::size_t requestBodySize;
    int failure;             // what every malformed reply gives
    std::string untouched;   // the outputs' text when nothing was written
    std::vector<char> right; // a well-formed reply
    int rightResult;
    std::string rightOutputs;
    std::vector<char> misfit; // a body whose length does not fit the command
    int codeResult;           // result of the 1-byte body holding code 2
    std::string codeOutputs;
    // Creates its own parameters and outputs at each call, so nothing written by one reply can be
    // mistaken for the effect of the next.
    Run run;
};

// Gives the reply a correct type, command and length, so that only the size of the body can be the
// reason for a refusal.
std::vector<char> replyBody(std::int32_t cmd, std::size_t size) {
    const std::vector<std::uint8_t> body(size, 0);
    return netlib::buildMessage(netlib::kRankReplyType, cmd, body.data(), body.size());
}

// Request sizes are written as numbers or sums, not taken from the encoders, so a change of layout
// shows up as a failure. Most user requests start with the 56-byte head.
std::vector<CommandCase> commandCases() {
    std::vector<CommandCase> cases;
    // The result is the new user id itself, which leaves 0 as the sign of failure where the other
    // commands give 5. A one-byte code is no user id either, so it too ends in 0 and the code is
    // lost.
    cases.push_back({"CreateUser", CMD_CREATE_USER, 52, 0, "", netlib::encodeCreateUserReply(4321), 4321, "",
                     replyBody(CMD_CREATE_USER, 5), 0, "", [](CCmdManager& manager) {
                         SUserCreateParam param;
                         param.nGameID = 14;
                         netlib::setText(param.szDevID, "dev-1");
                         return std::make_pair(manager.CreateUser(param), std::string());
                     }});
    // The body is the head and a name of 32 bytes. Any single byte counts as the server's answer
    // and is returned as it is, so only a different size, here 2, is malformed.
    cases.push_back({"ModifyUserName", CMD_MODIFY_USER_NAME, 88, 5, "",
                     netlib::encodeResultCodeReply(CMD_MODIFY_USER_NAME, 0), 0, "",
                     replyBody(CMD_MODIFY_USER_NAME, 2), 2, "", [](CCmdManager& manager) {
                         SUserInfo param;
                         fillHead(param);
                         netlib::setText(param.szUserName, "Ada");
                         return std::make_pair(manager.ModifyUserName(param), std::string());
                     }});
    // The reply has one byte for each tab. Result 0 only says that the reply fitted; the tabs can
    // still have failed one by one, as 2 and -1 show. With three tabs, four bytes do not fit and
    // neither does a lone code, so both give 5.
    cases.push_back({"SetMissionPoints", CMD_SET_MISSION_POINTS, 56 + 3 * 24, 5, "",
                     netlib::encodeSetMissionPointsReply(
                         {ERR_SUCCESS, static_cast<eErrCode>(2), static_cast<eErrCode>(-1)}),
                     0, "0,2,-1,", replyBody(CMD_SET_MISSION_POINTS, 4), 5, "", [](CCmdManager& manager) {
                         SPointSetParam param;
                         fillHead(param);
                         param.vecTabs.resize(3);
                         std::vector<eErrCode> codes;
                         const int result = manager.SetMissionPoints(param, codes);
                         std::string text;
                         for (eErrCode code : codes) {
                             text += std::to_string(code) + ",";
                         }
                         return std::make_pair(result, text);
                     }});
    // The body is the head, a value of 4 and a key of 16 bytes. A one-byte reply is taken as a
    // server code and becomes the result, while the outputs keep their old values.
    cases.push_back({"SearchRankOnce", CMD_SEARCH_RANK_ONCE, 76, 5, "-9 -9 -9",
                     netlib::encodeSearchRankOnceReply({3, 4, 5}), 0, "3 4 5",
                     replyBody(CMD_SEARCH_RANK_ONCE, 13), 2, "-9 -9 -9", [](CCmdManager& manager) {
                         SRankParam param;
                         fillHead(param);
                         // The codec never delivers -9 here, so this value in the text proves that
                         // the output was not written.
                         SRankResult result{-9, -9, -9};
                         const int code = manager.SearchRankOnce(param, result);
                         return std::make_pair(code, std::to_string(result.c0) + " " +
                                                         std::to_string(result.c1) + " " +
                                                         std::to_string(result.c2));
                     }});
    // Each key adds 16 bytes to the request, and the right reply brings one result of four values
    // for each of the two keys, in the same order.
    cases.push_back({"SearchUserRank", CMD_SEARCH_USER_RANK, 56 + 2 * 16, 5, "",
                     netlib::encodeSearchUserRankReply({{1, 2, 3, 4}, {5, 6, 7, 8}}), 0, "1 2 3 4;5 6 7 8;",
                     replyBody(CMD_SEARCH_USER_RANK, 16), 2, "", [](CCmdManager& manager) {
                         SPointSearchRankParam param;
                         fillHead(param);
                         param.vecTabKeys = {"14_1_1_score", "14_2_1_score"};
                         std::vector<SPointSearchRankResult> results;
                         const int code = manager.SearchUserRank(param, results);
                         std::ostringstream text;
                         for (const SPointSearchRankResult& r : results) {
                             text << r.value0 << ' ' << r.value1 << ' ' << r.value2 << ' ' << r.value3 << ';';
                         }
                         return std::make_pair(code, text.str());
                     }});
    // Both list commands answer with the same kind of rows, so they share these two. They differ
    // in cSelf to show that the flag stays with its row.
    const std::vector<SPointSearchNtoMResult> rows = {row(1, 900, "Ada", '0'), row(2, 800, "Bob", '1')};
    // The body is the head, the two limits of 4 bytes each and a key of 16. A row takes 44 bytes,
    // so 45 is one row and a stray byte.
    cases.push_back({"SearchMultiPoints", CMD_SEARCH_MULTI_POINTS, 80, 5, "",
                     netlib::encodeRowsReply(CMD_SEARCH_MULTI_POINTS, rows), 0, "1 900 0 Ada;2 800 1 Bob;",
                     replyBody(CMD_SEARCH_MULTI_POINTS, 45), 2, "", [](CCmdManager& manager) {
                         SPointSearchNtoMParam param;
                         fillHead(param);
                         param.nFrom = 1;
                         param.nTo = 7;
                         std::vector<SPointSearchNtoMResult> results;
                         const int code = manager.SearchMultiPoints(param, results);
                         return std::make_pair(code, rowsText(results));
                     }});
    // One count replaces the two limits, so the request is 4 bytes shorter than the one before.
    // The misfit of 88 + 1 is two rows and a stray byte.
    cases.push_back({"SearchUserNearByPoints", CMD_SEARCH_USER_NEARBY_POINTS, 76, 5, "",
                     netlib::encodeRowsReply(CMD_SEARCH_USER_NEARBY_POINTS, rows), 0,
                     "1 900 0 Ada;2 800 1 Bob;", replyBody(CMD_SEARCH_USER_NEARBY_POINTS, 88 + 1), 2, "",
                     [](CCmdManager& manager) {
                         SPointSearchNearByParam param;
                         fillHead(param);
                         // The count has to be one the manager accepts, or no request would reach
                         // the peer and runAgainst would find none.
                         param.nCount = 7;
                         std::vector<SPointSearchNearByResult> results;
                         const int code = manager.SearchUserNearByPoints(param, results);
                         return std::make_pair(code, rowsText(results));
                     }});
    // The size field follows the 12-byte header and the 4-byte code. It claims 4 bytes where 3
    // follow, while the length in the header stays right, so only the check inside the gift body
    // can notice it.
    std::vector<char> giftTooShort = netlib::encodeGiftRequestReply(1, "abc", 3);
    netlib::putI32(reinterpret_cast<std::uint8_t*>(giftTooShort.data()) + 12 + 4,
                   4); // content beyond the body
    // Unlike the commands before it, this one also writes its output when the server sends a bare
    // code: nCode becomes 2 and nSize 0, with no data. The presets of -1 tell this apart from a
    // malformed reply, which changes nothing.
    cases.push_back({"GiftRequest", CMD_GIFT_REQUEST, 24, 5, "-1 -1 none",
                     netlib::encodeGiftRequestReply(1, "abc", 3), 0, "1 3 abc", giftTooShort, 2, "2 0 none",
                     [](CCmdManager& manager) {
                         SGiftParam param;
                         SGiftReply reply;
                         reply.nCode = -1;
                         reply.nSize = -1;
                         const int code = manager.GiftRequest(param, reply);
                         // nSize may still be -1 here, and as a string length that would be
                         // enormous, so it is used only when there is data.
                         const std::string data =
                             reply.pData != nullptr ? std::string(reply.pData.get(), reply.nSize) : "none";
                         return std::make_pair(code, std::to_string(reply.nCode) + " " +
                                                         std::to_string(reply.nSize) + " " + data);
                     }});
    // The request is the same size as the gift request, but the reply is a bare code. An empty
    // body is therefore malformed and gives 5, not success.
    cases.push_back({"GiftConfirm", CMD_GIFT_CONFIRM, 24, 5, "",
                     netlib::encodeResultCodeReply(CMD_GIFT_CONFIRM, 0), 0, "",
                     replyBody(CMD_GIFT_CONFIRM, 0), 2, "", [](CCmdManager& manager) {
                         SGiftParam param;
                         return std::make_pair(manager.GiftConfirm(param), std::string());
                     }});
    // A one-byte code has no meaning for this command and counts as malformed, so the result is 5
    // and not 2. The misfit's six zero bytes announce no chapters but leave two bytes over, which
    // is refused as well.
    cases.push_back({"ChaptRequest", CMD_CHAPT_REQUEST, 28, 5, "",
                     netlib::encodeChaptRequestReply({{1, 2, 3}, {40, 500, 6}}), 0, "1.2.3;40.500.6;",
                     replyBody(CMD_CHAPT_REQUEST, 6), 5, "", [](CCmdManager& manager) {
                         SChaptReqParam param;
                         std::vector<SChaptID> ids;
                         const int code = manager.ChaptRequest(param, ids);
                         std::ostringstream text;
                         for (const SChaptID& id : ids) {
                             text << id.nMajor << '.' << id.nMinor << '.' << id.nSub << ';';
                         }
                         return std::make_pair(code, text.str());
                     }});
    // strUrl3 stays empty, so the expected text ends in a bar. That shows an empty text last in
    // the body is read properly.
    SChaptURLResult urls;
    urls.bFlag = true;
    urls.nValue = 3;
    urls.strUrl1 = "http://one";
    urls.strUrl2 = "two";
    // Here too a bare code is malformed. The misfit is the 20 fixed bytes with all lengths 0 and
    // one byte that belongs to no text.
    cases.push_back(
        {"ChaptURL", CMD_CHAPT_URL, 8, 5, "0 0 ||", netlib::encodeChaptURLReply(urls), 0,
         "1 3 http://one|two|", replyBody(CMD_CHAPT_URL, 20 + 1), 5, "0 0 ||", [](CCmdManager& manager) {
             SChaptURLParam param;
             SChaptURLResult result;
             const int code = manager.ChaptURL(param, result);
             return std::make_pair(code, std::to_string(result.bFlag) + " " + std::to_string(result.nValue) +
                                             " " + result.strUrl1 + "|" + result.strUrl2 + "|" +
                                             result.strUrl3);
         }});
    return cases;
}

// Takes the message by value, so the table's own reply stays good for the next check. The command
// id lies at offset 4 of the header.
std::vector<char> withCmd(std::vector<char> message, std::int32_t cmd) {
    netlib::putI32(reinterpret_cast<std::uint8_t*>(message.data()) + 4, cmd);
    return message;
}

// The true body length is size - 12, so size - 11 announces exactly one byte more than the message
// has.
std::vector<char> withBodyBeyondReceived(std::vector<char> message) {
    netlib::putI32(reinterpret_cast<std::uint8_t*>(message.data()) + 8,
                   static_cast<std::int32_t>(message.size() - 11));
    return message;
}

// Runs one command against a peer that answers reply; checks the request it sent.
std::pair<int, std::string> runAgainst(const CommandCase& c, const std::vector<char>& reply) {
    // Each reply gets a new peer and a new manager, so the recorded requests belong to this run
    // alone. The peer is declared first and so outlives the manager that connects to it.
    ScriptedPeer peer(answerWith(reply));
    CCmdManager manager;
    EXPECT_TRUE(manager.init(settingsFor(peer.port())));
    const std::pair<int, std::string> outcome = c.run(manager);
    const std::vector<Bytes> requests = peer.requests();
    EXPECT_EQ(requests.size(), 1u) << c.name;
    // A fatal assertion cannot be used in a function that returns a value, so this test guards the
    // access to the first request.
    if (!requests.empty()) {
        const Bytes& request = requests[0];
        EXPECT_EQ(request.size(), 12 + c.requestBodySize) << c.name;
        // The request is checked for bad replies too, since what is sent must not depend on what
        // comes back.
        EXPECT_EQ(netlib::getU16(request.data() + 2), netlib::kRankRequestType) << c.name;
        EXPECT_EQ(netlib::getI32(request.data() + 4), c.cmd) << c.name;
        EXPECT_EQ(netlib::getI32(request.data() + 8), static_cast<std::int32_t>(c.requestBodySize)) << c.name;
    }
    return outcome;
}

// Plays eight replies for each command, and seven of them differ from the right one in a single
// respect. The loop goes on after a mismatch, so one run shows all the combinations that fail.
TEST(CommandReplies, EveryCommandDecodesEachReplyShape) {
    for (const CommandCase& c : commandCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runAgainst(c, c.right), std::make_pair(c.rightResult, c.rightOutputs)) << "right reply";
        // Gives another id between 1 and 11 for ids in that range: 1 becomes 2, and 11 becomes 1.
        EXPECT_EQ(runAgainst(c, withCmd(c.right, c.cmd % 11 + 1)), std::make_pair(c.failure, c.untouched))
            << "wrong command id";
        // Sets a bit above the low byte: 11 becomes 267. A comparison of the low byte alone would
        // still take it for the right command.
        EXPECT_EQ(runAgainst(c, withCmd(c.right, c.cmd | 0x100)), std::make_pair(c.failure, c.untouched))
            << "unknown command id";
        std::vector<char> request = c.right;
        // The type lies at offset 2. A message with the right command and body must still be
        // refused when it is marked as a request.
        netlib::putU16(reinterpret_cast<std::uint8_t*>(request.data()) + 2, netlib::kRankRequestType);
        EXPECT_EQ(runAgainst(c, request), std::make_pair(c.failure, c.untouched)) << "request type";
        EXPECT_EQ(runAgainst(c, withBodyBeyondReceived(c.right)), std::make_pair(c.failure, c.untouched))
            << "body beyond the received bytes";
        EXPECT_EQ(runAgainst(c, c.misfit), std::make_pair(c.failure, c.untouched))
            << "body that does not fit";
        // This is a well-formed message, so the outcome depends on the command: some pass the 2
        // on, others have no place for it.
        EXPECT_EQ(runAgainst(c, netlib::encodeResultCodeReply(c.cmd, 2)),
                  std::make_pair(c.codeResult, c.codeOutputs))
            << "1-byte result code";
        // One byte less than a header, so neither type nor command may be relied on.
        EXPECT_EQ(runAgainst(c, std::vector<char>(c.right.begin(), c.right.begin() + 11)),
                  std::make_pair(c.failure, c.untouched))
            << "shorter than a header";
    }
}

// One manager goes through all the commands here, so a failed exchange must also leave it usable
// for the next.
TEST(CommandReplies, NoServerGivesZeroForCreateUserAndFiveOtherwise) {
    ScriptedPeer peer(closeAtOnce());
    CCmdManager manager;
    ASSERT_TRUE(manager.init(settingsFor(peer.port())));
    for (const CommandCase& c : commandCases()) {
        EXPECT_EQ(c.run(manager), std::make_pair(c.failure, c.untouched)) << c.name;
    }
}

// -3 travels as the byte 0xFD. Read as unsigned it would come out as 253.
TEST(CommandReplies, AServerCodeIsPassedThroughAsASignedByte) {
    ScriptedPeer peer(answerWith(netlib::encodeResultCodeReply(CMD_MODIFY_USER_NAME, -3)));
    CCmdManager manager;
    ASSERT_TRUE(manager.init(settingsFor(peer.port())));
    SUserInfo info;
    EXPECT_EQ(manager.ModifyUserName(info), -3);
}

// With one tab, a one-byte body fits both as a list of one code and as a bare server code. The
// list wins: the result is 0 and the 2 ends up in codes, whereas three tabs turn the same reply
// into a failure.
TEST(CommandReplies, ASingleTabReadsAOneByteBodyAsItsCode) {
    ScriptedPeer peer(answerWith(netlib::encodeResultCodeReply(CMD_SET_MISSION_POINTS, 2)));
    CCmdManager manager;
    ASSERT_TRUE(manager.init(settingsFor(peer.port())));
    SPointSetParam param;
    param.vecTabs.resize(1);
    std::vector<eErrCode> codes;
    EXPECT_EQ(manager.SetMissionPoints(param, codes), 0);
    EXPECT_EQ(codes, std::vector<eErrCode>{static_cast<eErrCode>(2)});
}

// A reply without rows must be told apart from a malformed one, since both leave the list empty
// and only the result differs.
TEST(CommandReplies, AnEmptyRowListIsASuccess) {
    ScriptedPeer peer(answerWith(netlib::encodeRowsReply(CMD_SEARCH_MULTI_POINTS, {})));
    CCmdManager manager;
    ASSERT_TRUE(manager.init(settingsFor(peer.port())));
    SPointSearchNtoMParam param;
    std::vector<SPointSearchNtoMResult> rows;
    EXPECT_EQ(manager.SearchMultiPoints(param, rows), 0);
    EXPECT_TRUE(rows.empty());
}

// Invalid parameters have to be caught before connecting. The count of connections proves that,
// because the result code alone would be the same if the refusal came after an exchange.
TEST(CommandRequests, InvalidRequestsAreNotSent) {
    ScriptedPeer peer(answerWith(netlib::encodeRowsReply(CMD_SEARCH_USER_NEARBY_POINTS, {})));
    CCmdManager manager;
    ASSERT_TRUE(manager.init(settingsFor(peer.port())));
    SPointSetParam noTabs;
    std::vector<eErrCode> codes;
    EXPECT_EQ(manager.SetMissionPoints(noTabs, codes), ERR_INVALID_REQUEST);
    SPointSearchRankParam noKeys;
    std::vector<SPointSearchRankResult> results;
    EXPECT_EQ(manager.SearchUserRank(noKeys, results), ERR_INVALID_REQUEST);
    // Covers zero, an even number and negative odd ones, so a test for oddness alone would not be
    // enough.
    for (std::int32_t count : {0, -3, 6, -1}) {
        SPointSearchNearByParam param;
        param.nCount = count;
        std::vector<SPointSearchNearByResult> rows;
        EXPECT_EQ(manager.SearchUserNearByPoints(param, rows), ERR_INVALID_REQUEST) << count;
    }
    EXPECT_EQ(peer.connections(), 0);
    // The same peer then serves an accepted count, which shows that it was reachable all along and
    // that the 0 above was not due to a dead server.
    SPointSearchNearByParam seven;
    seven.nCount = 7;
    std::vector<SPointSearchNearByResult> rows;
    EXPECT_EQ(manager.SearchUserNearByPoints(seven, rows), 0);
    EXPECT_EQ(peer.connections(), 1);
}

// A server that takes the request and stays silent: Abort from another thread ends the exchange long
// before its own time limit (5 s here), and later commands fail without a connection.
TEST(CommandAbort, CutsOffTheExchangeInProgressAndFailsLaterOnesUnsent) {
    // The peer's handler sets this while the test thread polls it, so it must be atomic. It is
    // declared before the peer because the handler keeps a reference to it.
    std::atomic<bool> held{false};
    ScriptedPeer peer([&held](PeerConnection& connection) {
        Bytes request;
        if (connection.readRequest(request)) {
            held = true;
        }
        // Keeps the connection open without an answer until the other side closes it. Returning at
        // once could end the exchange without any abort.
        connection.waitForClose();
    });
    netlib::RankServerSettings settings = settingsFor(peer.port());
    // The usual 300 ms could run out before the abort and give the same result 0, so the test
    // would prove nothing.
    settings.transport.lengthRecvTimeoutMs = 5000;
    CCmdManager manager;
    ASSERT_TRUE(manager.init(settings));
    SUserCreateParam param;
    param.nGameID = 14;
    netlib::setText(param.szDevID, "dev-1");
    // The async policy is needed: a deferred call would start only at get, and held would never
    // become true. The future is declared after manager and param, so on an early return its
    // destructor waits for the call while both still exist.
    std::future<int> created = std::async(std::launch::async, [&] { return manager.CreateUser(param); });
    // Only a guard against a request that never comes.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Abort has to wait until the request has arrived. Called earlier, it could hit before the
    // exchange began, and only the refusal of later commands would be tested.
    while (!held && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(held);
    manager.Abort();
    // Three seconds is well under the limit of five, so being ready by then can only come from the
    // abort.
    ASSERT_EQ(created.wait_for(std::chrono::seconds(3)), std::future_status::ready)
        << "the exchange waited for its own time limit";
    // 0 is the failure value of CreateUser, the same as for a server that does not answer.
    EXPECT_EQ(created.get(), 0);
    EXPECT_EQ(manager.CreateUser(param), 0);
    // Still the one connection from the first call: the abort lasts, and the second command gave
    // up without trying to connect.
    EXPECT_EQ(peer.connections(), 1);
}

// Follows the shared pointer through its whole life. It must be null at the start, which holds as
// long as other tests in the same process use local managers or clean up after themselves.
TEST(CommandManagerInstance, IsCreatedOnceAndOnlyForAHost) {
    ASSERT_EQ(CCmdManager::s_pInstance, nullptr);
    // An empty host creates nothing, so a later call with a real host can still set up the
    // instance.
    EXPECT_EQ(CCmdManager::GetInstance("", 6600), nullptr);
    EXPECT_EQ(CCmdManager::s_pInstance, nullptr);
    ICmdManager* first = ICmdManager::GetInterfaceInstance("127.0.0.1", 6600);
    ASSERT_NE(first, nullptr);
    // Once the instance exists, host and port of later calls are ignored. The first host is still
    // in the settings afterwards.
    EXPECT_EQ(CCmdManager::GetInstance("10.0.0.1", 1), first);
    EXPECT_EQ(CCmdManager::s_pInstance->settings().host, "127.0.0.1");
    // The argument does not select what is destroyed: even with null the shared instance goes away
    // and the pointer is cleared, which makes the second call below harmless.
    ICmdManager::DestroyInstance(nullptr);
    EXPECT_EQ(CCmdManager::s_pInstance, nullptr);
    CCmdManager::DestroyInstance(); // nothing left to destroy
}

} // namespace
