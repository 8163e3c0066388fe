/*
 * Turns a program's arguments into a CommandLine in one pass from left to right, checking each
 * option against the program's own table, from which the usage text is built too. Reading prints
 * nothing and does not exit: a help request, a version request or a mistake only sets the outcome,
 * which answerCommandLine then turns into output and an exit status. Options and operands are to
 * be queried after that, once the outcome is Run, because only then has the number of operands
 * been checked.
 */
#include "base/CommandLine.h"

#include <algorithm>
#include <cstdio>

namespace base {
namespace {

// Matches the whole name, so an abbreviated option is unknown. The pointer leads into the
// program's own table, not to a copy.
const OptionSpec* findOption(const ProgramSpec& programSpec, std::string_view name) {
    const auto found = std::find_if(programSpec.options.begin(), programSpec.options.end(),
                                    [name](const OptionSpec& option) { return option.name == name; });
    return found == programSpec.options.end() ? nullptr : &*found;
}

// Starts from an empty CommandLine, so options and operands read before the mistake are not handed
// back.
CommandLine failed(std::string error) {
    CommandLine line;
    line.outcome = CommandLine::Outcome::Error;
    line.error = std::move(error);
    return line;
}

std::string missingValues(const OptionSpec& option) {
    return "--" + std::string(option.name) +
           (option.values == 1 ? " needs a value" : " needs " + std::to_string(option.values) + " arguments");
}

} // namespace

bool CommandLine::has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(),
                       [name](const GivenOption& o) { return o.name == name; });
}

// Searches from the back so that a repeated option overrides the earlier ones: after --writable a
// --writable b this gives b. A switch holds no values and yields nullptr even when given, so has()
// is the test for switches. The pointer leads into this object's options and is good only while
// they stay unchanged.
const std::string* CommandLine::value(std::string_view name) const {
    for (auto it = options.rbegin(); it != options.rend(); ++it) {
        if (it->name == name && !it->values.empty())
            return &it->values.front();
    }
    return nullptr;
}

// An empty value still counts as given: --writable= returns the empty string, not the fallback.
std::string CommandLine::valueOr(std::string_view name, const std::string& fallback) const {
    const std::string* given = value(name);
    return given != nullptr ? *given : fallback;
}

CommandLine readCommandLine(const ProgramSpec& programSpec, const std::vector<std::string>& args) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is an operand, which lets a program take it for standard input. The size test
        // also keeps substr(2) below within the argument.
        const bool looksLikeOption = arg.size() > 1 && arg[0] == '-';
        if (optionsEnded || !looksLikeOption) {
            line.operands.push_back(arg);
            optionsEnded = optionsEnded || programSpec.optionsEndAtFirstOperand;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Returns before the operands are counted, so --help works without the required ones; a
        // mistake further left is still reported instead.
        if (arg == "--help" || arg == "-h") {
            line.outcome = CommandLine::Outcome::Help;
            return line;
        }
        if (arg == "--version") {
            line.outcome = CommandLine::Outcome::Version;
            return line;
        }
        const std::size_t equals = arg.find('=');
        // In --writable=DIR the first '=' is at 10, so the name is the 8 characters from position
        // 2. Later '=' signs stay in the value.
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const OptionSpec* option = arg.rfind("--", 0) == 0 ? findOption(programSpec, name) : nullptr;
        if (option == nullptr)
            return failed("unknown option " + arg.substr(0, equals));
        GivenOption given{name, {}};
        if (equals != std::string::npos) {
            if (option->values != 1)
                return failed("--" + name + (option->values == 0 ? " takes no value" : " takes no '='"));
            given.values.push_back(arg.substr(equals + 1));
        } else {
            // Counts the arguments left after this one; i is below the size, so the subtraction
            // cannot wrap. Values are taken as they come, even with a leading dash: --writable
            // --check makes --check the value.
            if (args.size() - 1 - i < static_cast<std::size_t>(option->values))
                return failed(missingValues(*option));
            for (int k = 0; k < option->values; ++k)
                given.values.push_back(args[++i]);
        }
        line.options.push_back(std::move(given));
    }
    if (line.operands.size() < programSpec.minOperands)
        return failed("missing " + std::string(programSpec.operands));
    // Index maxOperands is the first operand too many: with a maximum of 1, the operands a b name
    // b.
    if (line.operands.size() > programSpec.maxOperands)
        return failed("unexpected argument \"" + line.operands[programSpec.maxOperands] + "\"");
    return line;
}

CommandLine readCommandLine(const ProgramSpec& programSpec, int argc, const char* const* argv) {
    return readCommandLine(programSpec,
                           std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 0)));
}

std::string usageText(const ProgramSpec& programSpec) {
    std::string text = "usage: " + std::string(programSpec.program) + " [options]";
    if (!programSpec.operands.empty())
        text += " " + std::string(programSpec.operands);
    text += "\n";
    auto line = [&text](std::string left, std::string_view help) {
        // Pads the left column to 26 characters but keeps at least two spaces before the help: the
        // 14 of --writable DIR become 26, while 30 would become 32.
        left.resize(std::max<std::size_t>(left.size() + 2, 26), ' ');
        text += "  " + left + std::string(help) + "\n";
    };
    for (const OptionSpec& option : programSpec.options)
        line("--" + std::string(option.name) + (option.valueNames.empty() ? "" : " ") +
                 std::string(option.valueNames),
             option.help);
    line("--help", "show this and exit");
    line("--version", "show the version and exit");
    return text;
}

std::string versionText(std::string_view program) {
    return std::string(program) + " " GLIMMERDEEP_VERSION "\n";
}

std::optional<int> answerCommandLine(const ProgramSpec& programSpec, const CommandLine& line,
                                     const std::string& usage, int errorStatus) {
    switch (line.outcome) {
    case CommandLine::Outcome::Run:
        return std::nullopt;
    case CommandLine::Outcome::Help:
        std::fputs(usage.c_str(), stdout);
        return 0;
    case CommandLine::Outcome::Version:
        std::fputs(versionText(programSpec.program).c_str(), stdout);
        return 0;
    case CommandLine::Outcome::Error:
        break;
    }
    // The program name is copied because %s needs a terminated string, which a string_view does
    // not promise.
    std::fprintf(stderr, "%s: %s\n%s", std::string(programSpec.program).c_str(), line.error.c_str(),
                 usage.c_str());
    return errorStatus;
}

} // namespace base
