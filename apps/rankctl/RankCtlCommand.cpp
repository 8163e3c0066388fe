#include "RankCtlCommand.h"

#include "RankCtlArgs.h"
#include "RankCtlVerbs.h"

#include <string>

namespace rankctl {

const char* usageText() {
    static const std::string text = [] {
        std::string usage = "usage: glimmerdeep-rankctl [--host H] [--port P] [--key HEX] COMMAND ARGS...\n";
        for (const Verb& verb : verbs()) {
            usage += "  " + std::string(verb.name) + " " + std::string(verb.argsUsage) + "\n";
        }
        return usage +
               "Prints \"code N\" and then one line per returned value or row (RANK VALUE SELF NAME).\n"
               "The server defaults come from GLIMMERDEEP_RANK_HOST, GLIMMERDEEP_RANK_PORT and "
               "GLIMMERDEEP_RANK_KEY.\n";
    }();
    return text.c_str();
}

bool parseInvocation(const std::vector<std::string>& args, const netlib::RankServerSettings& server,
                     Invocation& invocation, std::string& error) {
    invocation = Invocation{};
    invocation.server = server;
    ArgReader parser(invocation, error);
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
    const Verb* verb = findVerb(args[at]);
    if (verb == nullptr) {
        return parser.fail("unknown command " + args[at]);
    }
    const std::vector<std::string> a(args.begin() + static_cast<std::ptrdiff_t>(at) + 1, args.end());
    if (a.size() < verb->minArgs || (!verb->variadic && a.size() != verb->minArgs)) {
        return parser.fail(args[at] + " takes " + std::to_string(verb->minArgs) +
                           (verb->variadic ? " or more" : "") + " arguments");
    }
    invocation.command = verb->command;
    return verb->read(parser, a);
}

} // namespace rankctl
