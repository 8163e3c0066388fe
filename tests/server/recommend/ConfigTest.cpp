// The service's command line, environment and config file: defaults, precedence, refusals and the
// operator commands' arguments.
#include "recommend/Config.h"

#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace recommendd {
namespace {

// Feeds parseCommand an argument vector and an environment lookup, then checks the Command it
// fills in or the error text it gives. The tests go through parse, which supplies the program
// name, answers lookups from a map instead of the process's own environment, and hands back the
// result, command and error together. Successful cases are asserted before the command is
// examined, so that a failure prints the parser's own message.
struct Parsed {
    bool ok = false;
    Command command;
    std::string error;
};

Parsed parse(std::vector<const char*> args, std::map<std::string, std::string> environment = {}) {
    // Takes the place of argv[0], so the tests list only the arguments after the program name.
    args.insert(args.begin(), "glimmerdeep-recommendd");
    Parsed parsed;
    parsed.ok = parseCommand(
        static_cast<int>(args.size()), args.data(),
        [&](const char* name) -> const char* {
            auto found = environment.find(name);
            // An unset variable is reported as null, as getenv does. The pointer belongs to the
            // map, which lives until parse returns.
            return found == environment.end() ? nullptr : found->second.c_str();
        },
        parsed.command, parsed.error);
    return parsed;
}

TEST(RecommenddConfig, DefaultsServeLoopbackOnBothPorts) {
    Parsed parsed = parse({}, {{"HOME", "/home/player"}});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const ServiceConfig& config = parsed.command.config;
    EXPECT_EQ(parsed.command.action, CommandAction::Serve);
    EXPECT_EQ(config.listenHost, "127.0.0.1");
    EXPECT_EQ(config.listenPort, 6505);
    EXPECT_EQ(config.httpHost, "127.0.0.1");
    EXPECT_EQ(config.httpPort, 6506);
    EXPECT_EQ(config.cipherKey, 0x6B3C29D1u);
    EXPECT_TRUE(config.defaultOpen);
    EXPECT_EQ(config.dbPath, "/home/player/.local/share/glimmerdeep/recommendd.db");
}

TEST(RecommenddConfig, FlagsWinOverTheEnvironmentWhichWinsOverTheFile) {
    srv::testing::TempDir dir;
    {
        // The inner block closes the stream, so the settings are flushed to disk before parse
        // reads them.
        std::ofstream file(dir.file("recommendd.conf"));
        // The key is set in all three places, icon-dir in the file and the environment,
        // http-listen only here, so each setting shows a different level winning.
        file << "# settings\nkey = 11111111\nicon-dir = /from/file\nhttp-listen = 127.0.0.1:7000\n";
    }
    // Both flag spellings are used: value as the next argument, and value after an equals sign.
    Parsed parsed = parse({"--config", dir.file("recommendd.conf").c_str(), "--key=33333333"},
                          {{"GLIMMERDEEP_RECOMMENDD_KEY", "22222222"},
                           {"GLIMMERDEEP_RECOMMENDD_ICON_DIR", "/from/environment"}});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.command.config.cipherKey, 0x33333333u);
    EXPECT_EQ(parsed.command.config.iconDir, "/from/environment");
    EXPECT_EQ(parsed.command.config.httpPort, 7000);
}

TEST(RecommenddConfig, BadValuesAreRefusedWithTheirName) {
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    };
    // Port 70000 is above 65535, --add-app gets two of its five values, and --enable with
    // --disable asks for two commands at once.
    const Case cases[] = {
        {{"--listen", "localhost:6505"}, "listen"},
        {{"--http-listen", "127.0.0.1:70000"}, "http-listen"},
        {{"--key", "not-hex"}, "key"},
        {{"--default-open", "yes"}, "default-open"},
        {{"--icon-base-url", "ftp://x/"}, "icon-base-url"},
        {{"--max-request-bytes", "100"}, "max-request-bytes"},
        {{"--idle-timeout-ms", "0"}, "idle-timeout-ms"},
        {{"--colour", "blue"}, "--colour"},
        {{"--add-app", "A", "1MB"}, "--add-app"},
        {{"--enable", "a", "--disable", "b"}, "one operator command"},
        {{"stray"}, "stray"},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse(c.args);
        EXPECT_FALSE(parsed.ok) << c.mentions;
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << parsed.error;
    }
}

TEST(RecommenddConfig, OperatorCommandsTakeTheirArguments) {
    // The command takes the five values after it, and --db behind them is still read as a flag.
    Parsed added = parse({"--add-app", "Name", "1MB", "Text", "http://p", "http://u", "--db", "/tmp/x.db"});
    ASSERT_TRUE(added.ok) << added.error;
    EXPECT_EQ(added.command.action, CommandAction::AddApp);
    EXPECT_EQ(added.command.args, (std::vector<std::string>{"Name", "1MB", "Text", "http://p", "http://u"}));
    EXPECT_EQ(added.command.config.dbPath, "/tmp/x.db");

    Parsed version = parse({"--disable-version", "com.a", "1.2"});
    ASSERT_TRUE(version.ok) << version.error;
    EXPECT_EQ(version.command.action, CommandAction::DisableVersion);
    EXPECT_EQ(version.command.args, (std::vector<std::string>{"com.a", "1.2"}));
    EXPECT_EQ(parse({"--list-apps"}).command.action, CommandAction::ListApps);
    // A base URL given without a final slash is stored with one.
    EXPECT_EQ(parse({"--icon-base-url", "http://icons.lan:80"}).command.config.iconBaseUrl,
              "http://icons.lan:80/");
}

} // namespace
} // namespace recommendd
