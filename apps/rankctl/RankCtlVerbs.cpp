/*
 * Holds what is particular to each command, tied together by the table kVerbs. A row's read
 * function checks the arguments and fills the Invocation; later its run function copies those
 * fields into a protocol record, makes the call, and prints the code followed by the results. The
 * run functions rely on what the matching read function stored, so the two must be changed
 * together. Rows are found by name while parsing and by Command when running.
 */
#include "RankCtlVerbs.h"

#include "netlib/DBTClient.h"
#include "netlib/ReplyCodec.h"
#include "netlib/RequestCodec.h"
#include "netlib/TextField.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace rankctl {
namespace {

using Args = std::vector<std::string>;

// ---- reading the arguments ----

bool readUser(ArgReader& reader, const Args& a) {
    // There is no USERID to read: creating the user is what yields one.
    return reader.user(a, false);
}

// Words 0 to 2 are the user head, so the command's own arguments start at a[3].
bool readRename(ArgReader& reader, const Args& a) {
    return reader.user(a, true) && reader.text(a[3], "NAME", 31, reader.invocation().name);
}

// GAMEID DEVID USERID, then every further argument through `each`.
bool readUserAndEach(ArgReader& reader, const Args& a, bool (ArgReader::*each)(const std::string&)) {
    if (!reader.user(a, true)) {
        return false;
    }
    // Reading stops at the first bad argument; those before it are already in the invocation. The
    // minimum of 4 arguments in the table ensures at least one pass.
    for (std::size_t i = 3; i < a.size(); ++i) {
        if (!(reader.*each)(a[i])) {
            return false;
        }
    }
    return true;
}

bool readSetPoints(ArgReader& reader, const Args& a) {
    return readUserAndEach(reader, a, &ArgReader::tab);
}

bool readUserRank(ArgReader& reader, const Args& a) {
    return readUserAndEach(reader, a, &ArgReader::tabKey);
}

// The key goes into the same list user-rank fills, here as its single entry, which the run
// function takes with front().
bool readRankOnce(ArgReader& reader, const Args& a) {
    return reader.user(a, true) && reader.tabKey(a[3]) &&
           reader.integer(a[4], "VALUE", reader.invocation().value);
}

bool readTop(ArgReader& reader, const Args& a) {
    return reader.user(a, true) && reader.tabKey(a[3]) &&
           reader.integer(a[4], "FROM", reader.invocation().from) &&
           reader.integer(a[5], "TO", reader.invocation().to);
}

bool readNearby(ArgReader& reader, const Args& a) {
    return reader.user(a, true) && reader.tabKey(a[3]) &&
           reader.integer(a[4], "COUNT", reader.invocation().count);
}

bool readGift(ArgReader& reader, const Args& a) {
    return reader.gift(a);
}

bool readNothing(ArgReader&, const Args&) {
    return true;
}

// ---- running and printing ----

template <typename Param> void fillHead(const Invocation& invocation, Param& param) {
    // Works for any record that has these three fields. The order of calls does not matter, as
    // nothing else is touched.
    param.nGameID = invocation.gameId;
    netlib::setText(param.szDevID, invocation.devId);
    param.nUserID = invocation.userId;
}

void printRows(const std::vector<SPointSearchNtoMResult>& rows, std::ostream& out) {
    // The self flag is a character, and anything but '1' prints as 0. The name comes last, so
    // spaces in it do not shift the other columns.
    for (const SPointSearchNtoMResult& row : rows) {
        out << row.nRank << ' ' << row.nValue << ' ' << (row.cSelf == '1' ? '1' : '0') << ' '
            << netlib::getText(row.szUserName) << '\n';
    }
}

std::string hex(const char* data, std::int32_t size) {
    std::string text;
    // Two digits and the terminator. The cast matters where char is signed: a byte 0x85 would
    // otherwise widen to ffffff85 and be cut to "ff".
    char byte[3];
    for (std::int32_t i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(data[i]));
        text += byte;
    }
    return text;
}

// Returns the code it prints, so that a run function can print and keep it in one expression. It
// is called before any result is written, which keeps the code on the first line.
int printCode(int code, std::ostream& out) {
    out << "code " << code << '\n';
    return code;
}

int runCreateUser(const Invocation& invocation, ICmdManager& commands, std::ostream& out) {
    SUserCreateParam param;
    param.nGameID = invocation.gameId;
    netlib::setText(param.szDevID, invocation.devId);
    // This call returns the new user's id rather than a code, with 0 for failure, so a code is
    // made up from it to print the same first line as the other commands.
    const int userId = commands.CreateUser(param);
    const int code = printCode(userId != 0 ? ERR_SUCCESS : ERR_CLIENT_FAILED, out);
    if (userId != 0) {
        out << userId << '\n';
    }
    return code;
}

int runRename(const Invocation& invocation, ICmdManager& commands, std::ostream& out) {
    SUserInfo param;
    fillHead(invocation, param);
    netlib::setText(param.szUserName, invocation.name);
    return printCode(commands.ModifyUserName(param), out);
}

int runSetPoints(const Invocation& invocation, ICmdManager& commands, std::ostream& out) {
    SPointSetParam param;
    fillHead(invocation, param);
    param.vecTabs = invocation.tabs;
    std::vector<eErrCode> codes;
    const int code = printCode(commands.SetMissionPoints(param, codes), out);
    // One line per tab code, written whatever the overall code is, so a failed call still shows
    // the codes it filled in.
    for (eErrCode tabCode : codes) {
        out << static_cast<int>(tabCode) << '\n';
    }
    return code;
}

int runRankOnce(const Invocation& invocation, ICmdManager& commands, std::ostream& out) {
    SRankParam param;
    fillHead(invocation, param);
    param.nValue = invocation.value;
    // front() needs a key in the list; readRankOnce put it there.
    netlib::setText(param.szTabKey, invocation.tabKeys.front());
    SRankResult result;
    const int code = printCode(commands.SearchRankOnce(param, result), out);
    // The three values are printed only on success; otherwise the output is the code line alone.
    if (code == ERR_SUCCESS) {
        out << result.c0 << ' ' << result.c1 << ' ' << result.c2 << '\n';
    }
    return code;
}

int runUserRank(const Invocation& invocation, ICmdManager& commands, std::ostream& out) {
    SPointSearchRankParam param;
    fillHead(invocation, param);
    // Unlike the single-key commands, this one sends the whole list of keys in one request.
    param.vecTabKeys = invocation.tabKeys;
    std::vector<SPointSearchRankResult> results;
    const int code = printCode(commands.SearchUserRank(param, results), out);
    for (const SPointSearchRankResult& r : results) {
        out << r.value0 << ' ' << r.value1 << ' ' << r.value2 << ' ' << r.value3 << '\n';
    }
    return code;
}

int runTop(const Invocation& invocation, ICmdManager& commands, std::ostream& out) {
    SPointSearchNtoMParam param;
    fillHead(invocation, param);
    param.nFrom = invocation.from;
    param.nTo = invocation.to;
    netlib::setText(param.szTabKey, invocation.tabKeys.front());
    std::vector<SPointSearchNtoMResult> rows;
    const int code = printCode(commands.SearchMultiPoints(param, rows), out);
    // Rows are not tied to the code: if the call leaves the list empty, nothing follows the code
    // line.
    printRows(rows, out);
    return code;
}

int runNearby(const Invocation& invocation, ICmdManager& commands, std::ostream& out) {
    SPointSearchNearByParam param;
    fillHead(invocation, param);
    param.nCount = invocation.count;
    netlib::setText(param.szTabKey, invocation.tabKeys.front());
    std::vector<SPointSearchNearByResult> rows;
    const int code = printCode(commands.SearchUserNearByPoints(param, rows), out);
    // The same printer serves both row lists, so the nearby row type has to stay the same type as
    // the one printRows takes.
    printRows(rows, out);
    return code;
}

int runGiftRequest(const Invocation& invocation, ICmdManager& commands, std::ostream& out) {
    SGiftParam param = invocation.gift;
    SGiftReply reply;
    const int code = printCode(commands.GiftRequest(param, reply), out);
    if (code == ERR_SUCCESS) {
        // The data is printed as hex to keep the result on one line of plain text, whatever bytes
        // it holds.
        out << reply.nCode << ' ' << reply.nSize << ' ' << hex(reply.pData.get(), reply.nSize) << '\n';
    }
    return code;
}

int runGiftConfirm(const Invocation& invocation, ICmdManager& commands, std::ostream& out) {
    SGiftParam param = invocation.gift;
    return printCode(commands.GiftConfirm(param), out);
}

// The health check is no command of the game's interface: one exchange of its own.
int runPing(const Invocation& invocation, ICmdManager&, std::ostream& out) {
    // The client is built from the invocation's server settings, so --host, --port and --key apply
    // here too, and the command interface is left unused.
    std::vector<char> message = netlib::encodePingRequest();
    DBTClient client(invocation.server.host.c_str(), invocation.server.port, invocation.server.transport);
    char* reply = nullptr;
    int length = 0;
    // This value stands if the exchange fails, and then leads to the "no answer" text.
    int code = ERR_CLIENT_FAILED;
    if (client.SendAndRecv(message.data(), static_cast<int>(message.size()), &reply, &length) == 1) {
        // The reply buffer is the caller's to free; taking it over at once releases it on every
        // way out of the block.
        const std::unique_ptr<char[]> owned(reply);
        code = netlib::decodeResultCodeReply(reinterpret_cast<const std::uint8_t*>(reply),
                                             static_cast<std::size_t>(length), CMD_PING);
    }
    printCode(code, out);
    // Only code 4 tells a failed store from a silent server; every other code but success prints
    // as no answer.
    out << (code == ERR_SUCCESS ? "server and store answer"
            : code == 4         ? "server answers, its store does not"
                                : "no answer from the server")
        << '\n';
    return code;
}

// Each row gives the name, the command, the usage text, the argument count, whether more may
// follow, and the two functions. Every Command needs a row, or verbOf aborts. The order here is
// the order in the usage text.
const Verb kVerbs[] = {
    {"create-user", Command::CreateUser, "GAMEID DEVID", 2, false, readUser, runCreateUser},
    {"rename", Command::Rename, "GAMEID DEVID USERID NAME", 4, false, readRename, runRename},
    {"set-points", Command::SetPoints, "GAMEID DEVID USERID TABKEY=VALUE:PROP...", 4, true, readSetPoints,
     runSetPoints},
    {"rank-once", Command::RankOnce, "GAMEID DEVID USERID TABKEY VALUE", 5, false, readRankOnce, runRankOnce},
    {"user-rank", Command::UserRank, "GAMEID DEVID USERID TABKEY...", 4, true, readUserRank, runUserRank},
    {"top", Command::Top, "GAMEID DEVID USERID TABKEY FROM TO", 6, false, readTop, runTop},
    {"nearby", Command::Nearby, "GAMEID DEVID USERID TABKEY COUNT", 5, false, readNearby, runNearby},
    {"gift-request", Command::GiftRequest, "ARG0 ARG1 SERIAL", 3, false, readGift, runGiftRequest},
    {"gift-confirm", Command::GiftConfirm, "ARG0 ARG1 SERIAL", 3, false, readGift, runGiftConfirm},
    {"ping", Command::Ping, "", 0, false, readNothing, runPing},
};

} // namespace

// The name must match exactly, including case. The result points into the static table, so it
// stays valid; nullptr means an unknown command, which the parser reports.
const Verb* findVerb(std::string_view name) {
    const auto* found = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                     [name](const Verb& verb) { return verb.name == name; });
    return found == std::end(kVerbs) ? nullptr : found;
}

const Verb& verbOf(Command command) {
    const auto* found = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                     [command](const Verb& verb) { return verb.command == command; });
    if (found == std::end(kVerbs)) {
        std::abort(); // a command without its row in the table above
    }
    return *found;
}

std::span<const Verb> verbs() {
    return kVerbs;
}

} // namespace rankctl
