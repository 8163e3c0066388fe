// Where each setting comes from: defaults, a config file, the environment and the command line, in
// rising precedence; and the messages for values that do not parse.
#include "rankd/Config.h"

#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace rankd {
namespace {

// What one parse sees: the arguments without the program name, then the environment variables. The
// case tables fill it in that order, so {{}, {}} means neither source gives anything.
struct Sources {
    std::vector<std::string> args;
    std::map<std::string, std::string> environment;
};

// Runs parseCommand on these sources alone. The lookup answers from the map and gives nullptr for
// a name that is not in it, so the variables of the machine running the test do not leak in. The
// argv pointers borrow from sources, which outlives the call.
bool parse(const Sources& sources, Command& command, std::string& error) {
    std::vector<const char*> argv = {"glimmerdeep-rankd"};
    for (const std::string& arg : sources.args)
        argv.push_back(arg.c_str());
    auto lookup = [&](const char* name) -> const char* {
        auto it = sources.environment.find(name);
        return it == sources.environment.end() ? nullptr : it->second.c_str();
    };
    return parseCommand(static_cast<int>(argv.size()), argv.data(), lookup, command, error);
}

TEST(Config, DefaultsServeGame14OnTheLoopbackWithADatabaseInTheDataDirectory) {
    Command command;
    std::string error;
    ASSERT_TRUE(parse({{}, {{"HOME", "/home/pat"}}}, command, error)) << error;
    EXPECT_EQ(command.action, CommandAction::Serve);
    EXPECT_EQ(command.config.listenHost, "127.0.0.1");
    EXPECT_EQ(command.config.listenPort, 6600);
    EXPECT_EQ(command.config.dbPath, "/home/pat/.local/share/glimmerdeep/rankd.db");
    EXPECT_EQ(command.config.cipherKey, 0x6B3C29D1u);
    EXPECT_EQ(command.config.games, std::vector<int32_t>{14});
    EXPECT_EQ(command.config.maxRequestBytes, 65536);

    // XDG_DATA_HOME takes the place of HOME's .local/share even though HOME is still set: /data
    // becomes /data/glimmerdeep/rankd.db. The same Command is parsed into again, so the new path
    // must replace the earlier one.
    ASSERT_TRUE(parse({{}, {{"HOME", "/home/pat"}, {"XDG_DATA_HOME", "/data"}}}, command, error));
    EXPECT_EQ(command.config.dbPath, "/data/glimmerdeep/rankd.db");
}

TEST(Config, CommandLineBeatsEnvironmentBeatsConfigFile) {
    srv::testing::TempDir dir;
    std::string file = dir.file("rankd.conf");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before parse opens the file. The lines also cover a comment, an equals sign with and without
    // spaces, and a list with a space after its comma.
    std::ofstream(file) << "# test settings\n"
                           "listen = 127.0.0.1:7001\n"
                           "games = 14, 15\n"
                           "idle-timeout-ms=2500\n";
    const std::map<std::string, std::string> environment = {{"GLIMMERDEEP_RANKD_CONFIG", file},
                                                            {"GLIMMERDEEP_RANKD_LISTEN", "127.0.0.1:7002"},
                                                            {"GLIMMERDEEP_RANKD_MAX_CONNECTIONS", "77"}};
    struct Case {
        Sources sources;
        uint16_t port;
    };
    // Each row names the config file through the environment, and its port tells which source won:
    // 7001 from the file, 7002 from the environment, 7003 and 7004 from the two spellings of the
    // option.
    const Case cases[] = {
        {{{}, {{"GLIMMERDEEP_RANKD_CONFIG", file}}}, 7001},
        {{{}, environment}, 7002},
        {{{"--listen", "127.0.0.1:7003"}, environment}, 7003},
        {{{"--listen=127.0.0.1:7004"}, environment}, 7004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        Command command;
        std::string error;
        ASSERT_TRUE(parse(c.sources, command, error)) << error;
        EXPECT_EQ(command.config.listenPort, c.port);
        // No stronger source sets these two, so they must still come from the file in every row: a
        // stronger source replaces single settings, not the file as a whole.
        EXPECT_EQ(command.config.games, (std::vector<int32_t>{14, 15}));
        EXPECT_EQ(command.config.idleTimeoutMs, 2500);
    }
    Command command;
    std::string error;
    // Here the file is named by an option, with the environment empty. The key is read as
    // hexadecimal with its 0x prefix.
    ASSERT_TRUE(parse({{"--config", file, "--key", "0xA1B2", "--log-level", "debug"}, {}}, command, error));
    EXPECT_EQ(command.config.cipherKey, 0xA1B2u);
    EXPECT_EQ(command.config.logLevel, srv::LogLevel::Debug);
}

TEST(Config, TheStoreIsSqliteUnlessARedisAddressIsGiven) {
    struct Case {
        Sources sources;
        bool redis;
        std::string host;
        uint16_t port;
        int database;
    };
    // A redis address without a path means database 0, and "/3" selects database 3. The last row
    // has both sources disagree: sqlite on the command line must clear the redis address from the
    // environment, not merely leave it unused.
    const Case cases[] = {
        {{{}, {}}, false, "", 0, 0},
        {{{"--store", "sqlite"}, {}}, false, "", 0, 0},
        {{{"--store", "redis://127.0.0.1:6379"}, {}}, true, "127.0.0.1", 6379, 0},
        {{{"--store", "redis://cache-1.internal:7000/3"}, {}}, true, "cache-1.internal", 7000, 3},
        {{{}, {{"GLIMMERDEEP_RANKD_STORE", "redis://10.0.0.5:6380/1"}}}, true, "10.0.0.5", 6380, 1},
        {{{"--store", "sqlite"}, {{"GLIMMERDEEP_RANKD_STORE", "redis://10.0.0.5:6380"}}}, false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        Command command;
        std::string error;
        ASSERT_TRUE(parse(c.sources, command, error)) << error;
        // An assertion rather than an expectation, because the lines below dereference the
        // optional.
        ASSERT_EQ(command.config.redis.has_value(), c.redis);
        if (c.redis) {
            EXPECT_EQ(command.config.redis->host, c.host);
            EXPECT_EQ(command.config.redis->port, c.port);
            EXPECT_EQ(command.config.redis->database, c.database);
        }
    }
}

TEST(Config, ReusePortIsASwitchAndMetricsListenAnAddress) {
    struct Case {
        Sources sources;
        bool reusePort;
        std::string metricsHost;
        uint16_t metricsPort;
    };
    // On the command line the switch takes no value, so in the third row --metrics-listen right
    // after it must still be read as an option. In the environment it needs a word: "yes" turns it
    // on and "0" off. Port 0 appears both with and without an address, so only the host tells the
    // two apart.
    const Case cases[] = {
        {{{}, {}}, false, "", 0},
        {{{"--reuse-port"}, {}}, true, "", 0},
        {{{"--reuse-port", "--metrics-listen", "0.0.0.0:9600"}, {}}, true, "0.0.0.0", 9600},
        {{{}, {{"GLIMMERDEEP_RANKD_REUSE_PORT", "yes"}}}, true, "", 0},
        {{{}, {{"GLIMMERDEEP_RANKD_REUSE_PORT", "0"}, {"GLIMMERDEEP_RANKD_METRICS_LISTEN", "127.0.0.1:0"}}},
         false,
         "127.0.0.1",
         0},
    };
    for (const Case& c : cases) {
        Command command;
        std::string error;
        ASSERT_TRUE(parse(c.sources, command, error)) << error;
        EXPECT_EQ(command.config.reusePort, c.reusePort);
        EXPECT_EQ(command.config.metricsHost, c.metricsHost);
        EXPECT_EQ(command.config.metricsPort, c.metricsPort);
    }
}

// One Command serves all three parses, so each must replace the action and arguments of the one
// before: after the gift's two arguments the chapter's count is 9, not 11.
TEST(Config, OperatorCommandsTakeTheirArguments) {
    Command command;
    std::string error;
    ASSERT_TRUE(parse({{"--db", "/tmp/x.db", "--add-gift", "SN-1", "gold=5"}, {}}, command, error)) << error;
    EXPECT_EQ(command.action, CommandAction::AddGift);
    EXPECT_EQ(command.args, (std::vector<std::string>{"SN-1", "gold=5"}));
    EXPECT_EQ(command.config.dbPath, "/tmp/x.db");
    ASSERT_TRUE(parse({{"--add-chapter", "1", "2", "3", "4", "1", "0", "a", "b", "c"}, {}}, command, error));
    EXPECT_EQ(command.action, CommandAction::AddChapter);
    EXPECT_EQ(command.args.size(), 9u);
    // The operator command takes just its two arguments, 14 and 5000, and the option behind them
    // is still read as a setting.
    ASSERT_TRUE(
        parse({{"--set-table-limit", "14", "5000", "--max-tables-per-game", "200"}, {}}, command, error));
    EXPECT_EQ(command.action, CommandAction::SetTableLimit);
    EXPECT_EQ(command.args, (std::vector<std::string>{"14", "5000"}));
    EXPECT_EQ(command.config.maxTablesPerGame, 200);
}

TEST(Config, ValuesThatDoNotParseAreRefusedWithTheSettingsName) {
    struct Case {
        Sources sources;
        const char* mentions;
    };
    // Besides plain nonsense, the rows hold numbers out of range (port 70000 does not fit 16
    // bits), an empty list element in "14,,15", commands with too few arguments, an option missing
    // its value, an unknown option and a stray word. A row set through the environment still
    // expects the setting's own name: drain-deadline-ms, not GLIMMERDEEP_RANKD_DRAIN_DEADLINE_MS.
    const Case cases[] = {
        {{{"--listen", "localhost"}, {}}, "listen"},
        {{{"--listen", "127.0.0.1:70000"}, {}}, "listen"},
        {{{"--listen", "999.1.1.1:80"}, {}}, "listen"},
        {{{"--key", "not-hex"}, {}}, "key"},
        {{{"--games", "14,,15"}, {}}, "games"},
        {{{"--max-connections", "0"}, {}}, "max-connections"},
        {{{"--max-request-bytes", "12"}, {}}, "max-request-bytes"},
        {{{"--idle-timeout-ms", "soon"}, {}}, "idle-timeout-ms"},
        {{{"--max-connections-per-peer", "0"}, {}}, "max-connections-per-peer"},
        {{{"--request-deadline-ms", "5"}, {}}, "request-deadline-ms"},
        {{{}, {{"GLIMMERDEEP_RANKD_DRAIN_DEADLINE_MS", "-1"}}}, "drain-deadline-ms"},
        {{{"--max-tables-per-game", "0"}, {}}, "max-tables-per-game"},
        {{{"--max-tables-per-game", "100000001"}, {}}, "max-tables-per-game"},
        {{{"--gift-asks-per-minute", "many"}, {}}, "gift-asks-per-minute"},
        {{{"--set-table-limit", "14"}, {}}, "--set-table-limit"},
        {{{"--log-level", "loud"}, {}}, "log-level"},
        {{{"--store", "redis://host"}, {}}, "store"},
        {{{"--store", "redis://host:0"}, {}}, "store"},
        {{{"--store", "redis://:6379"}, {}}, "store"},
        {{{"--store", "redis://h:6379/x"}, {}}, "store"},
        {{{"--store", "redis://h o:6379"}, {}}, "store"},
        {{{"--store", "mysql://h:1"}, {}}, "store"},
        {{{}, {{"GLIMMERDEEP_RANKD_REUSE_PORT", "maybe"}}}, "reuse-port"},
        {{{"--metrics-listen", "9600"}, {}}, "metrics-listen"},
        {{{}, {{"GLIMMERDEEP_RANKD_GAMES", "x"}}}, "games"},
        {{{"--frobnicate", "1"}, {}}, "--frobnicate"},
        {{{"--db"}, {}}, "--db"},
        {{{"--add-gift", "only-serial"}, {}}, "--add-gift"},
        {{{"stray"}, {}}, "stray"},
        {{{"--config", "/nonexistent/rankd.conf"}, {}}, "/nonexistent/rankd.conf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        Command command;
        std::string error;
        EXPECT_FALSE(parse(c.sources, command, error));
        // Only a case-sensitive substring is required, so the wording around the name may change
        // freely. For the missing config file it is the path that must appear.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

} // namespace
} // namespace rankd
