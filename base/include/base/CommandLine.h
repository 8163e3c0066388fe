#pragma once

// The one command-line reader of every program: the game, the scenario runner, the servers, rankctl and
// the asset generator. A program describes its options and operands once; the reader takes
// "--name VALUE", "--name=VALUE", switches, options of several values ("--add-gift SERIAL CONTENT"),
// "--" to end the options, and always knows --help (also -h) and --version. What each value means is
// the program's business; the reader only says which were given, in their order.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

struct OptionSpec {
    std::string_view name;       // without the leading "--"
    int values = 0;              // arguments that follow it; 0 for a switch
    std::string_view valueNames; // as the usage shows them, e.g. "DIR" or "SERIAL CONTENT"
    std::string_view help;       // one line for the usage
};

struct ProgramSpec {
    std::string_view program;  // the name in messages, e.g. "glimmerdeep-sim"
    std::string_view operands; // what the usage line shows after the options, e.g. "FILE|-"
    std::span<const OptionSpec> options;
    std::size_t minOperands = 0;
    std::size_t maxOperands = 0;
    // Options end at the first operand: what follows is a command with arguments of its own, which may
    // look like options or negative numbers.
    bool optionsEndAtFirstOperand = false;
};

struct GivenOption {
    std::string name;
    std::vector<std::string> values;
};

struct CommandLine {
    enum class Outcome { Run, Help, Version, Error };

    Outcome outcome = Outcome::Run;
    std::string error; // what is wrong when the outcome is Error, naming the option or argument
    std::vector<GivenOption> options;
    std::vector<std::string> operands;

    bool has(std::string_view name) const;
    // The first value of the last `name` given, or nullptr.
    const std::string* value(std::string_view name) const;
    // That value, or `fallback` when the option was not given.
    std::string valueOr(std::string_view name, const std::string& fallback) const;
};

// Reads the arguments after the program's name. --help or --version ends the reading at once.
CommandLine readCommandLine(const ProgramSpec& programSpec, const std::vector<std::string>& args);
CommandLine readCommandLine(const ProgramSpec& programSpec, int argc, const char* const* argv);

// "usage: PROGRAM [options] OPERANDS" and one line per option, --help and --version included.
std::string usageText(const ProgramSpec& programSpec);
// "PROGRAM VERSION", the project's version.
std::string versionText(std::string_view program);

// What main() does with a reading: help goes to standard output (status 0), the version too, an error
// to standard error with the usage (status errorStatus). Nothing when the program is to run.
std::optional<int> answerCommandLine(const ProgramSpec& programSpec, const CommandLine& line,
                                     const std::string& usage, int errorStatus);

} // namespace base
