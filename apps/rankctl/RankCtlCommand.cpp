#include "RankCtlCommand.h"

#include "netlib/TextField.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

namespace rankctl {
namespace {

struct Shape {
    Command command;
    std::size_t minArgs; // after the command name
    bool variadic;       // more arguments of the last kind may follow
};

const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> table = {
        {"create-user", {Command::CreateUser, 2, false}},
        {"rename", {Command::Rename, 4, false}},
        {"set-points", {Command::SetPoints, 4, true}},
        {"rank-once", {Command::RankOnce, 5, false}},
        {"user-rank", {Command::UserRank, 4, true}},
        {"top", {Command::Top, 6, false}},
        {"nearby", {Command::Nearby, 5, false}},
        {"gift-request", {Command::GiftRequest, 3, false}},
        {"gift-confirm", {Command::GiftConfirm, 3, false}},
    };
    return table;
}

bool parseInt(const std::string& text, std::int32_t& value) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) {
        return false;
    }
    value = static_cast<std::int32_t>(parsed);
    return true;
}

// Text that must fit a fixed field of the protocol (limit characters).
bool fits(const std::string& text, std::size_t limit) {
    return !text.empty() && text.size() <= limit;
}

class Parser {
public:
    Parser(Invocation& invocation, std::string& error) : m_out(invocation), m_error(error) {}

    bool integer(const std::string& text, const char* what, std::int32_t& value) {
        if (!parseInt(text, value)) {
            return fail(std::string(what) + " must be an integer: \"" + text + "\"");
        }
        return true;
    }

    bool text(const std::string& value, const char* what, std::size_t limit, std::string& out) {
        if (!fits(value, limit)) {
            return fail(std::string(what) + " must have 1 to " + std::to_string(limit) + " characters");
        }
        out = value;
        return true;
    }

    // TABKEY=VALUE:PROP, PROP being 1 (higher is better) or 0.
    bool tab(const std::string& written) {
        const std::size_t equals = written.find('=');
        const std::size_t colon = written.rfind(':');
        if (equals == std::string::npos || colon == std::string::npos || colon < equals) {
            return fail("a tab must be TABKEY=VALUE:PROP: \"" + written + "\"");
        }
        const std::string key = written.substr(0, equals);
        const std::string prop = written.substr(colon + 1);
        SPointPerTab tab;
        std::string checkedKey;
        if (!text(key, "TABKEY", 15, checkedKey) ||
            !integer(written.substr(equals + 1, colon - equals - 1), "VALUE", tab.nValue)) {
            return false;
        }
        if (prop != "0" && prop != "1") {
            return fail("PROP must be 0 or 1: \"" + written + "\"");
        }
        netlib::setText(tab.szTabKey, checkedKey);
        tab.cProp = prop[0];
        m_out.tabs.push_back(tab);
        return true;
    }

    bool tabKey(const std::string& key) {
        std::string checked;
        if (!text(key, "TABKEY", 15, checked)) {
            return false;
        }
        m_out.tabKeys.push_back(checked);
        return true;
    }

    bool gift(const std::vector<std::string>& a) {
        std::string serial;
        if (!integer(a[0], "ARG0", m_out.gift.nArg0) || !integer(a[1], "ARG1", m_out.gift.nArg1) ||
            !text(a[2], "SERIAL", 16, serial)) {
            return false;
        }
        std::memcpy(m_out.gift.szGiftSn, serial.data(), serial.size());
        return true;
    }

    // GAMEID DEVID [USERID]
    bool user(const std::vector<std::string>& a, bool withUserId) {
        return integer(a[0], "GAMEID", m_out.gameId) && text(a[1], "DEVID", 47, m_out.devId) &&
               (!withUserId || integer(a[2], "USERID", m_out.userId));
    }

    bool fail(const std::string& message) {
        m_error = message;
        return false;
    }

private:
    Invocation& m_out;
    std::string& m_error;
};

} // namespace

const char* usageText() {
    return "usage: glimmerdeep-rankctl [--host H] [--port P] [--key HEX] COMMAND ARGS...\n"
           "  create-user GAMEID DEVID\n"
           "  rename GAMEID DEVID USERID NAME\n"
           "  set-points GAMEID DEVID USERID TABKEY=VALUE:PROP...\n"
           "  rank-once GAMEID DEVID USERID TABKEY VALUE\n"
           "  user-rank GAMEID DEVID USERID TABKEY...\n"
           "  top GAMEID DEVID USERID TABKEY FROM TO\n"
           "  nearby GAMEID DEVID USERID TABKEY COUNT\n"
           "  gift-request ARG0 ARG1 SERIAL\n"
           "  gift-confirm ARG0 ARG1 SERIAL\n"
           "Prints \"code N\" and then one line per returned value or row (RANK VALUE SELF NAME).\n"
           "The server defaults come from GLIMMERDEEP_RANK_HOST, GLIMMERDEEP_RANK_PORT and "
           "GLIMMERDEEP_RANK_KEY.\n";
}

bool parseInvocation(const std::vector<std::string>& args, const netlib::RankServerSettings& server,
                     Invocation& invocation, std::string& error) {
    invocation = Invocation{};
    invocation.server = server;
    Parser parser(invocation, error);
    std::size_t at = 0;
    for (; at < args.size() && args[at].rfind("--", 0) == 0; ++at) {
        const std::string& option = args[at];
        if (option == "--help") {
            invocation.help = true;
            return true;
        }
        if (at + 1 >= args.size()) {
            return parser.fail(option + " needs a value");
        }
        const std::string& value = args[++at];
        if (option == "--host") {
            if (value.empty()) {
                return parser.fail("--host must not be empty");
            }
            invocation.server.host = value;
        } else if (option == "--port") {
            if (!netlib::parsePort(value.c_str(), invocation.server.port)) {
                return parser.fail("--port must be a port from 1 to 65535: \"" + value + "\"");
            }
        } else if (option == "--key") {
            if (!netlib::parseCipherKey(value.c_str(), invocation.server.transport.cipherKey)) {
                return parser.fail("--key must be 1 to 8 hex digits");
            }
        } else {
            return parser.fail("unknown option " + option);
        }
    }
    if (at >= args.size()) {
        return parser.fail("no command given");
    }
    const auto found = shapes().find(args[at]);
    if (found == shapes().end()) {
        return parser.fail("unknown command " + args[at]);
    }
    const Shape& shape = found->second;
    const std::vector<std::string> a(args.begin() + static_cast<std::ptrdiff_t>(at) + 1, args.end());
    if (a.size() < shape.minArgs || (!shape.variadic && a.size() != shape.minArgs)) {
        return parser.fail(args[at] + " takes " + std::to_string(shape.minArgs) +
                           (shape.variadic ? " or more" : "") + " arguments");
    }
    invocation.command = shape.command;
    switch (shape.command) {
    case Command::CreateUser:
        return parser.user(a, false);
    case Command::Rename:
        return parser.user(a, true) && parser.text(a[3], "NAME", 31, invocation.name);
    case Command::SetPoints:
        if (!parser.user(a, true)) {
            return false;
        }
        for (std::size_t i = 3; i < a.size(); ++i) {
            if (!parser.tab(a[i])) {
                return false;
            }
        }
        return true;
    case Command::RankOnce:
        return parser.user(a, true) && parser.tabKey(a[3]) && parser.integer(a[4], "VALUE", invocation.value);
    case Command::UserRank:
        if (!parser.user(a, true)) {
            return false;
        }
        for (std::size_t i = 3; i < a.size(); ++i) {
            if (!parser.tabKey(a[i])) {
                return false;
            }
        }
        return true;
    case Command::Top:
        return parser.user(a, true) && parser.tabKey(a[3]) && parser.integer(a[4], "FROM", invocation.from) &&
               parser.integer(a[5], "TO", invocation.to);
    case Command::Nearby:
        return parser.user(a, true) && parser.tabKey(a[3]) && parser.integer(a[4], "COUNT", invocation.count);
    case Command::GiftRequest:
    case Command::GiftConfirm:
        return parser.gift(a);
    }
    return parser.fail("unknown command");
}

} // namespace rankctl
