/*
 * Checks the rankctl command line on three levels: arguments parsed on their own, a parsed command
 * run in process with its printed text compared, and the built executable run through a shell for
 * its exit status. The in-process path starts a scripted peer, puts its port into the settings,
 * parses the arguments over those settings, initialises a command manager from the result and runs
 * the invocation into a string stream. The peer has to exist first, because its port is known only
 * then. Expected output opens with a "code N" line, followed by values, rows or a sentence where
 * there are some.
 */
#include "RankCtlCommand.h"
#include "RankCtlRun.h"
#include "ScriptedPeer.h"
#include "netlib/CCmdManager.h"
#include "netlib/ReplyCodec.h"
#include "netlib/TextField.h"
#include "netlib/WireBytes.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace {

using namespace netlib_test;
using Args = std::vector<std::string>;

TEST(RankCtlArguments, ValidInvocationsParse) {
    const netlib::RankServerSettings defaults;
    struct Case {
        Args args;
        rankctl::Command command;
    };
    // The order matters: entries 2 (set-points with two tabs) and 8 (gift-confirm behind three
    // options) are parsed again by index after the loop, so new cases belong at the end.
    const Case cases[] = {
        {{"create-user", "14", "dev"}, rankctl::Command::CreateUser},
        {{"rename", "14", "dev", "3", "Ada"}, rankctl::Command::Rename},
        {{"set-points", "14", "dev", "3", "14_1_1_score=900:1", "14_2_1_score=5:0"},
         rankctl::Command::SetPoints},
        {{"rank-once", "14", "dev", "3", "14_1_1_score", "900"}, rankctl::Command::RankOnce},
        {{"user-rank", "14", "dev", "3", "a", "b", "c"}, rankctl::Command::UserRank},
        {{"top", "14", "dev", "3", "14_1_1_score", "1", "7"}, rankctl::Command::Top},
        {{"nearby", "14", "dev", "3", "14_1_1_score", "6"}, rankctl::Command::Nearby},
        {{"gift-request", "1", "-2", "SERIAL"}, rankctl::Command::GiftRequest},
        {{"--host", "10.0.0.2", "--port", "7000", "--key", "0xAB", "gift-confirm", "1", "2", "S"},
         rankctl::Command::GiftConfirm},
        {{"ping"}, rankctl::Command::Ping},
    };
    for (const Case& c : cases) {
        rankctl::Invocation invocation;
        std::string error;
        EXPECT_TRUE(rankctl::parseInvocation(c.args, defaults, invocation, error))
            << c.args[0] << ": " << error;
        EXPECT_EQ(invocation.command, c.command) << c.args[0];
    }
    rankctl::Invocation invocation;
    std::string error;
    // The loop compares only the command, so two cases are parsed again to look at the fields.
    // ASSERT stops here because the values below mean nothing after a failed parse.
    ASSERT_TRUE(rankctl::parseInvocation(cases[8].args, defaults, invocation, error));
    EXPECT_EQ(invocation.server.host, "10.0.0.2");
    EXPECT_EQ(invocation.server.port, 7000);
    EXPECT_EQ(invocation.server.transport.cipherKey, 0xABu);
    // The same invocation object is reused, so the count of two tabs is checked on an object that
    // already held the gift-confirm parse.
    ASSERT_TRUE(rankctl::parseInvocation(cases[2].args, defaults, invocation, error));
    ASSERT_EQ(invocation.tabs.size(), 2u);
    // The argument "14_2_1_score=5:0" is split at '=' and ':' into the key, the number 5 and the
    // property. The property stays the character '0', not the number 0.
    EXPECT_EQ(netlib::getText(invocation.tabs[1].szTabKey), "14_2_1_score");
    EXPECT_EQ(invocation.tabs[1].nValue, 5);
    EXPECT_EQ(invocation.tabs[1].cProp, '0');
}

TEST(RankCtlArguments, BadInvocationsAreRefusedWithAMessage) {
    // Besides missing, extra and unknown words, these cases probe limits: 99999999999 does not fit
    // in 32 bits, and the names of 48 and 32 characters, the key of 16 and the serial of 17 are
    // too long for their fields. After the colon, 2 is refused, while the valid cases use 0 and 1.
    const Args cases[] = {
        {},
        {"--port"},
        {"--port", "0", "create-user", "14", "dev"},
        {"--key", "xyz", "create-user", "14", "dev"},
        {"--verbose", "create-user", "14", "dev"},
        {"destroy-all"},
        {"create-user", "14"},
        {"create-user", "14", "dev", "extra"},
        {"create-user", "fourteen", "dev"},
        {"create-user", "99999999999", "dev"},
        {"create-user", "14", std::string(48, 'd')},
        {"rename", "14", "dev", "3", std::string(32, 'n')},
        {"set-points", "14", "dev", "3"},
        {"set-points", "14", "dev", "3", "key=5"},
        {"set-points", "14", "dev", "3", "key=5:2"},
        {"set-points", "14", "dev", "3", "=5:1"},
        {"rank-once", "14", "dev", "3", "0123456789abcdef", "5"},
        {"top", "14", "dev", "3", "k", "1", "seven"},
        {"gift-confirm", "1", "2", std::string(17, 's')},
    };
    for (const Args& args : cases) {
        // Both objects are new for each case, so a message left by an earlier refusal cannot
        // satisfy the check that this one set its own.
        rankctl::Invocation invocation;
        std::string error;
        // The empty argument list is one of the cases, and back() on an empty vector is undefined,
        // hence the placeholder in the failure text.
        EXPECT_FALSE(rankctl::parseInvocation(args, netlib::RankServerSettings{}, invocation, error))
            << (args.empty() ? "(none)" : args.back());
        EXPECT_FALSE(error.empty());
    }
}

// Parses args, runs them against a peer answering reply, and returns what was printed.
std::string runAgainst(const Args& args, const std::vector<char>& reply, int* connections = nullptr) {
    ScriptedPeer peer(answerWith(reply));
    netlib::RankServerSettings server;
    server.port = peer.port();
    rankctl::Invocation invocation;
    std::string error;
    // EXPECT is used here and for init because the ASSERT macros return without a value and so do
    // not compile in a function that returns a string. A failed parse is reported, but the run
    // still goes on.
    EXPECT_TRUE(rankctl::parseInvocation(args, server, invocation, error)) << error;
    CCmdManager commands;
    EXPECT_TRUE(commands.init(invocation.server));
    std::ostringstream out;
    rankctl::runInvocation(invocation, commands, out);
    // The count is read after the command has finished; callers that do not care leave the pointer
    // null.
    if (connections != nullptr) {
        *connections = peer.connections();
    }
    return out.str();
}

// Builds one row for a rows reply. In the printed line the order is rank, value, self and name, so
// row(2, 800, "Bob", '1') comes out as "2 800 1 Bob".
SPointSearchNtoMResult row(std::int32_t rank, std::int32_t value, const char* name, char self) {
    SPointSearchNtoMResult r;
    r.nRank = rank;
    r.nValue = value;
    netlib::setText(r.szUserName, name);
    r.cSelf = self;
    return r;
}

TEST(RankCtlOutput, PrintsTheCodeThenOneLinePerValueOrRow) {
    EXPECT_EQ(runAgainst({"create-user", "14", "dev"}, netlib::encodeCreateUserReply(501)), "code 0\n501\n");
    // The first line is the code of the whole exchange, and each tab then gets its own result
    // line. Here the exchange succeeds with 0 while the second tab reports 1.
    EXPECT_EQ(runAgainst({"set-points", "14", "dev", "501", "a=1:1", "b=2:0"},
                         netlib::encodeSetMissionPointsReply({ERR_SUCCESS, static_cast<eErrCode>(1)})),
              "code 0\n0\n1\n");
    // The name closes the line, so the space in "Ada Lovelace" does not shift the other columns.
    EXPECT_EQ(runAgainst({"top", "14", "dev", "501", "k", "1", "7"},
                         netlib::encodeRowsReply(CMD_SEARCH_MULTI_POINTS, {row(1, 900, "Ada Lovelace", '0'),
                                                                           row(2, 800, "Bob", '1')})),
              "code 0\n1 900 0 Ada Lovelace\n2 800 1 Bob\n");
    EXPECT_EQ(runAgainst({"rank-once", "14", "dev", "501", "k", "850"},
                         netlib::encodeSearchRankOnceReply({10, 4, 2})),
              "code 0\n10 4 2\n");
    // The two payload bytes are not printable text and appear as two hex digits each, 01 and ff,
    // after their length 2.
    EXPECT_EQ(runAgainst({"gift-request", "1", "2", "SN"}, netlib::encodeGiftRequestReply(0, "\x01\xff", 2)),
              "code 0\n0 2 01ff\n");
    EXPECT_EQ(runAgainst({"rename", "14", "dev", "501", "Ada"},
                         netlib::encodeResultCodeReply(CMD_MODIFY_USER_NAME, 1)),
              "code 1\n");
    EXPECT_EQ(runAgainst({"ping"}, netlib::encodeResultCodeReply(CMD_PING, 0)),
              "code 0\nserver and store answer\n");
    // Code 4 still counts as an answer from the server, so the sentence blames the store; the
    // mismatched reply below gives code 5 and blames the server.
    EXPECT_EQ(runAgainst({"ping"}, netlib::encodeResultCodeReply(CMD_PING, 4)),
              "code 4\nserver answers, its store does not\n");
    EXPECT_EQ(runAgainst({"ping"}, netlib::encodeResultCodeReply(CMD_GIFT_CONFIRM, 0)),
              "code 5\nno answer from the server\n"); // a reply to another command is no answer
    // Starting from -1 shows that the 0 expected below was really written by the helper. The
    // arguments parse, as the first test proves for a count of 6, but the command ends with code 7
    // before any connection is made.
    int connections = -1;
    EXPECT_EQ(runAgainst({"nearby", "14", "dev", "501", "k", "6"}, {}, &connections), "code 7\n");
    EXPECT_EQ(connections, 0);
}

// Runs the real executable and returns its exit status and output.
std::pair<int, std::string> runProgram(const std::string& arguments) {
    // The arguments go through the shell unquoted, so spaces separate them and shell characters
    // would be interpreted. Error output is dropped; only standard output is returned.
    const std::string command = std::string(RANKCTL_PATH) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    // The pipe is read to its end before closing, so the program cannot block on a full pipe. If
    // popen failed, the status of -1 does not count as a normal exit and the caller gets -1.
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(RankCtlProgram, ExitsZeroWhenTheCommandRanAndTwoOnBadArguments) {
    // The peer answers with code 8, yet exit status 0 is expected: for this command the status
    // says that it ran, and the printed code says how it went.
    ScriptedPeer peer(answerWith(netlib::encodeResultCodeReply(CMD_GIFT_CONFIRM, 8)));
    const std::string port = std::to_string(peer.port());
    EXPECT_EQ(runProgram("--host 127.0.0.1 --port " + port + " gift-confirm 1 2 SERIAL"),
              std::make_pair(0, std::string("code 8\n")));
    EXPECT_EQ(runProgram("--host 127.0.0.1 --port " + port + " --key 1234 gift-confirm 1 2 SERIAL").first, 0);
    EXPECT_EQ(runProgram("gift-confirm 1 2").first, 2);
    // The health check's status tells a monitor what it found.
    ScriptedPeer storeDown(answerWith(netlib::encodeResultCodeReply(CMD_PING, 4)));
    // Ping differs from gift-confirm: a non-zero code becomes exit status 1, which stays distinct
    // from the 2 of bad arguments.
    EXPECT_EQ(runProgram("--host 127.0.0.1 --port " + std::to_string(storeDown.port()) + " ping").first, 1);
    ScriptedPeer healthy(answerWith(netlib::encodeResultCodeReply(CMD_PING, 0)));
    EXPECT_EQ(runProgram("--host 127.0.0.1 --port " + std::to_string(healthy.port()) + " ping").first, 0);
    // 70000 is above the largest port, 65535. Cut to 16 bits it would silently become 4464, so it
    // must be refused as a bad argument.
    EXPECT_EQ(runProgram("--port 70000 gift-confirm 1 2 S").first, 2);
}

} // namespace
