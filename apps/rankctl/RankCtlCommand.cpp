/*
 * Turns the program's arguments into an Invocation. The options are laid over the server settings
 * passed in, then the first operand picks a row of the verb table, and that row's read function
 * stores the remaining words through an ArgReader. The usage text is built from the same table, so
 * a new row shows up in both.
 */
#include "RankCtlCommand.h"

#include "RankCtlArgs.h"
#include "RankCtlVerbs.h"
#include "base/CommandLine.h"

#include <limits>
#include <string>

namespace rankctl {
namespace {

// Options come before the command: its arguments may be negative numbers.
constexpr base::OptionSpec kOptions[] = {
    {"host", 1, "H", "the ranking server's host"},
    {"port", 1, "P", "its port"},
    {"key", 1, "HEX", "the transport cipher key"},
};
const base::ProgramSpec kProgram{
    "glimmerdeep-rankctl", "COMMAND ARGS...", kOptions, 1, std::numeric_limits<std::size_t>::max(), true};

} // namespace

// The text is built on the first call and kept in a static, so the returned pointer stays valid
// after the call.
const char* usageText() {
    static const std::string text = [] {
        std::string usage = "usage: glimmerdeep-rankctl [--host H] [--port P] [--key HEX] COMMAND ARGS...\n";
        for (const Verb& verb : verbs()) {
            usage += "  " + std::string(verb.name) + (verb.argsUsage.empty() ? "" : " ") +
                     std::string(verb.argsUsage) + "\n";
        }
        return usage +
               "Prints \"code N\" and then one line per returned value or row (RANK VALUE SELF NAME).\n"
               "ping exits 1 when the server or its store does not answer.\n"
               "The server defaults come from GLIMMERDEEP_RANK_HOST, GLIMMERDEEP_RANK_PORT and "
               "GLIMMERDEEP_RANK_KEY. --help shows this, --version the version.\n";
    }();
    return text.c_str();
}

bool parseInvocation(const std::vector<std::string>& args, const netlib::RankServerSettings& server,
                     Invocation& invocation, std::string& error) {
    // Clearing first keeps tabs and keys of an earlier parse out, since the readers append to
    // those lists. After a failure the invocation may be partly filled.
    invocation = Invocation{};
    invocation.server = server;
    ArgReader parser(invocation, error);
    const base::CommandLine line = base::readCommandLine(kProgram, args);
    switch (line.outcome) {
    case base::CommandLine::Outcome::Help:
        invocation.help = true;
        return true;
    case base::CommandLine::Outcome::Version:
        invocation.version = true;
        return true;
    case base::CommandLine::Outcome::Error:
        return parser.fail(line.error);
    case base::CommandLine::Outcome::Run:
        break;
    }
    for (const base::GivenOption& option : line.options) {
        const std::string& value = option.values.front();
        if (option.name == "host") {
            if (value.empty()) {
                return parser.fail("--host must not be empty");
            }
            invocation.server.host = value;
        } else if (option.name == "port") {
            if (!netlib::parsePort(value.c_str(), invocation.server.port)) {
                return parser.fail("--port must be a port from 1 to 65535: \"" + value + "\"");
            }
        } else if (!netlib::parseCipherKey(value.c_str(), invocation.server.transport.cipherKey)) {
            return parser.fail("--key must be 1 to 8 hex digits");
        }
    }
    const std::vector<std::string>& words = line.operands;
    const Verb* verb = findVerb(words.front());
    if (verb == nullptr) {
        return parser.fail("unknown command " + words.front());
    }
    const std::vector<std::string> a(words.begin() + 1, words.end());
    // The read functions index their arguments without checking, so the count must be settled
    // here. For example, top takes exactly 6, while set-points takes 4 or more.
    if (a.size() < verb->minArgs || (!verb->variadic && a.size() != verb->minArgs)) {
        return parser.fail(words.front() + " takes " + std::to_string(verb->minArgs) +
                           (verb->variadic ? " or more" : "") + " arguments");
    }
    invocation.command = verb->command;
    return verb->read(parser, a);
}

} // namespace rankctl
