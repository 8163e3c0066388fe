// The command line of glimmerdeep-rankctl, parsed into the server address and one ranking command.
#pragma once

#include "netlib/NetSettings.h"
#include "netlib/ProtoRecords.h"

#include <string>
#include <vector>

namespace rankctl {

enum class Command {
    CreateUser,
    Rename,
    SetPoints,
    RankOnce,
    UserRank,
    Top,
    Nearby,
    GiftRequest,
    GiftConfirm,
    Ping,
};

struct Invocation {
    netlib::RankServerSettings server; // defaults and environment, then --host, --port, --key
    Command command = Command::CreateUser;
    std::int32_t gameId = 0;
    std::string devId;
    std::int32_t userId = 0;
    std::string name;                 // rename
    std::vector<SPointPerTab> tabs;   // set-points
    std::vector<std::string> tabKeys; // rank-once, user-rank, top, nearby (one key for all but user-rank)
    std::int32_t value = 0;           // rank-once
    std::int32_t from = 0, to = 0;    // top
    std::int32_t count = 0;           // nearby
    SGiftParam gift;                  // gift-request, gift-confirm
    bool help = false;                // --help: print the usage and do nothing else
    bool version = false;             // --version: print the version and do nothing else
};

// Parses the arguments after the program name, starting from server as the defaults. False with a
// message in error when they are not a valid invocation.
bool parseInvocation(const std::vector<std::string>& args, const netlib::RankServerSettings& server,
                     Invocation& invocation, std::string& error);

const char* usageText();

} // namespace rankctl
