// The one command-line reader: options with and without values, operands, and every way to get it wrong.
#include "base/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using base::CommandLine;
using Args = std::vector<std::string>;
using Outcome = CommandLine::Outcome;

// The number is how many values an option takes, and it also settles the "=" form: writable with
// one value may be written --writable=b, while headless with none and add-gift with two both
// refuse an "=".
constexpr base::OptionSpec kOptions[] = {
    {"writable", 1, "DIR", "where files are written"},
    {"headless", 0, "", "no window"},
    {"add-gift", 2, "SERIAL CONTENT", "add a gift"},
};
// The closing 1, 1 are the fewest and the most operands, so an empty line is "missing FILE" and a
// second operand is "unexpected argument".
const base::ProgramSpec kProgram{"prog", "FILE", kOptions, 1, 1};

TEST(CommandLine, ReadsOptionsInTheirOrderAndTheOperands) {
    // add-gift takes the next two arguments unseen, so "-5" becomes its second value and not an
    // unknown option. "file" is an operand although options follow it, and the two writables stay
    // separate entries, which makes four options.
    const CommandLine line = base::readCommandLine(
        kProgram, Args{"--writable", "a", "--headless", "file", "--add-gift", "S1", "-5", "--writable=b"});
    ASSERT_EQ(line.outcome, Outcome::Run) << line.error;
    EXPECT_EQ(line.operands, Args{"file"});
    ASSERT_EQ(line.options.size(), 4u);
    EXPECT_EQ(line.options[2].name, "add-gift");
    EXPECT_EQ(line.options[2].values, (Args{"S1", "-5"})) << "values are taken as they come";
    EXPECT_TRUE(line.has("headless"));
    ASSERT_NE(line.value("writable"), nullptr);
    EXPECT_EQ(*line.value("writable"), "b") << "the last one given counts";
    // "add" is only the start of "add-gift": names must match whole, and valueOr then falls back
    // to its second argument.
    EXPECT_EQ(line.value("add"), nullptr);
    EXPECT_EQ(line.valueOr("add", "none"), "none");
}

TEST(CommandLine, OperandsThatLookLikeOptions) {
    EXPECT_EQ(base::readCommandLine(kProgram, Args{"-"}).operands, Args{"-"}) << "a lone dash is an operand";
    EXPECT_EQ(base::readCommandLine(kProgram, Args{"--", "--headless"}).operands, Args{"--headless"});

    // The final true ends option reading at the first operand. Without it "-2" would be an unknown
    // option and the closing "--writable" would lack its value.
    const base::ProgramSpec command{"ctl", "COMMAND ARGS...", kOptions, 1, 9, true};
    const CommandLine line =
        base::readCommandLine(command, Args{"--headless", "gift", "1", "-2", "--writable"});
    ASSERT_EQ(line.outcome, Outcome::Run) << line.error;
    EXPECT_EQ(line.operands, (Args{"gift", "1", "-2", "--writable"}));
    EXPECT_EQ(line.options.size(), 1u);
}

TEST(CommandLine, HelpAndVersionEndTheReadingAtOnce) {
    // The first case lacks the required FILE, and two others carry arguments that would be errors
    // if reading went on, yet none of them ends in Outcome::Error.
    const std::pair<Args, Outcome> cases[] = {
        {{"--help"}, Outcome::Help},
        {{"-h", "--bogus"}, Outcome::Help},
        {{"--version"}, Outcome::Version},
        {{"file", "--version", "extra", "more"}, Outcome::Version},
    };
    for (const auto& [args, outcome] : cases)
        EXPECT_EQ(base::readCommandLine(kProgram, args).outcome, outcome) << args.front();
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(base::versionText("prog").rfind("prog ", 0), 0u);
}

TEST(CommandLine, MistakesAreRefusedNamingWhatIsWrong) {
    const std::pair<Args, std::string> cases[] = {
        {{}, "missing FILE"},
        {{"a", "b"}, "unexpected argument \"b\""},
        {{"--frobnicate", "a"}, "unknown option --frobnicate"},
        {{"--frobnicate=1", "a"}, "unknown option --frobnicate"},
        {{"-x", "a"}, "unknown option -x"},
        {{"a", "--writable"}, "--writable needs a value"},
        {{"a", "--add-gift", "S1"}, "--add-gift needs 2 arguments"},
        {{"a", "--headless=yes"}, "--headless takes no value"},
        {{"a", "--add-gift=S1"}, "--add-gift takes no '='"},
    };
    for (const auto& [args, error] : cases) {
        // The message is compared whole. For "--frobnicate=1" it names the option without the
        // value that was attached.
        const CommandLine line = base::readCommandLine(kProgram, args);
        EXPECT_EQ(line.outcome, Outcome::Error) << error;
        EXPECT_EQ(line.error, error);
    }
}

TEST(CommandLine, UsageListsEveryOptionWithHelpAndVersion) {
    const std::string usage = base::usageText(kProgram);
    EXPECT_EQ(usage.rfind("usage: prog [options] FILE\n", 0), 0u) << usage;
    // --help and --version are not in kOptions, so usageText has to add them itself.
    for (const char* part :
         {"--writable DIR", "--headless", "--add-gift SERIAL CONTENT", "--help", "--version"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
}

} // namespace
