// glimmerdeep-rankctl's command table: per command its name, the arguments it takes, how they are read
// and how it runs and prints. Adding a command is one row plus its read and run functions (reads are
// often shared), and the usage text follows the table.
#pragma once

#include "RankCtlArgs.h"
#include "RankCtlCommand.h"
#include "netlib/ICmdManager.h"

#include <ostream>
#include <span>
#include <string_view>
#include <vector>

namespace rankctl {

struct Verb {
    // Reads the arguments after the command name (their count already checked) into the invocation.
    using Read = bool (*)(ArgReader& reader, const std::vector<std::string>& args);
    // Sends the command, prints "code N" and what came back, and returns the result code.
    using Run = int (*)(const Invocation& invocation, ICmdManager& commands, std::ostream& out);

    std::string_view name;
    Command command;
    std::string_view argsUsage; // the argument names as the usage text shows them
    std::size_t minArgs;        // after the command name
    bool variadic;              // more arguments of the last kind may follow
    Read read;
    Run run;
};

// The row of a command name, or nullptr.
const Verb* findVerb(std::string_view name);
// The row of a parsed command.
const Verb& verbOf(Command command);
// Every row, in the order the usage text lists them.
std::span<const Verb> verbs();

} // namespace rankctl
