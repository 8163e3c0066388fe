/*
 * Turns the command line, environment and config file of rankd into a Command. parseCommand
 * describes the setting names and operator flags to srv::parseCommandLine and passes it
 * applySetting, which checks one value and stores it in the config. The default database path is
 * filled in last. A new setting needs its name in kSettingNames, code that applies it and a line
 * in usageText.
 */
#include "rankd/Config.h"

#include "srv/CommandLine.h"
#include "srv/SettingLayers.h"
#include "srv/SharedSettings.h"

#include <string_view>

namespace rankd {
namespace {

// A name must stand here to be accepted from the config file, the environment or a flag. Names
// such as "listen" have no branch in applySetting, which lets them pass without an error.
const char* const kSettingNames[] = {"listen",
                                     "db",
                                     "store",
                                     "store-password-file",
                                     "key",
                                     "games",
                                     "max-connections",
                                     "max-connections-per-peer",
                                     "idle-timeout-ms",
                                     "request-deadline-ms",
                                     "drain-deadline-ms",
                                     "max-request-bytes",
                                     "max-tables-per-game",
                                     "gift-asks-per-minute",
                                     "log-level",
                                     "port-file",
                                     "reuse-port",
                                     "metrics-listen",
                                     "metrics-port-file"};
// As a flag such a setting takes no value; the config file and the environment must still give it
// one, such as yes.
const char* const kSwitchNames[] = {"reuse-port"};

// The number is how many values follow the flag, in the order usageText shows: SERIAL and CONTENT
// make 2, ID to URL3 make 9.
const srv::OperatorFlag<CommandAction> kOperatorFlags[] = {
    {"--add-gift", CommandAction::AddGift, 2},
    {"--add-chapter", CommandAction::AddChapter, 9},
    {"--set-table-limit", CommandAction::SetTableLimit, 2},
};

// Returns false with error filled when the value is bad. Some branches have changed config by
// then, so it should not be used after a failure.
bool applySetting(const std::string& name, const std::string& value, ServerConfig& config,
                  std::string& error) {
    long long number = 0;
    // Returns false so that a branch can fill in the error and leave in one statement.
    auto bad = [&](const char* expected) {
        error = srv::badSetting(name, value, expected);
        return false;
    };
    if (name == "store") {
        // Cleared first, so that "sqlite" also undoes a Redis address set before. An empty
        // config.redis is what stands for SQLite.
        config.redis.reset();
        RedisAddress address;
        if (value == "sqlite")
            return true;
        if (!parseRedisUrl(value, address))
            return bad("sqlite or redis://HOST:PORT[/DB]");
        config.redis = address;
    } else if (name == "store-password-file") {
        config.storePasswordFile = value;
    } else if (name == "games") {
        // A given list replaces the ids already there instead of adding to them.
        config.games.clear();
        std::string_view rest = value;
        while (true) {
            // For "14, 15" the first comma is at 2: "14" is stored, " 15" remains, is trimmed and
            // stored, and the loop ends for want of a comma. An empty item, as in "14,", is
            // refused by parseInt. Repeated ids are kept.
            size_t comma = rest.find(',');
            if (!srv::parseInt(srv::trim(rest.substr(0, comma)), INT32_MIN, INT32_MAX, number))
                return bad("a comma-separated list of game ids");
            config.games.push_back(static_cast<int32_t>(number));
            // The end must be tested before the prefix is removed: npos + 1 is 0, so nothing would
            // be cut off and the same item would be read forever.
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    } else if (name == "max-request-bytes") {
        // The longest fixed request is 92 bytes (header and SUserInfo); below that nothing would work.
        if (!srv::parseInt(value, 128, 16 << 20, number))
            return bad("a number of bytes from 128 to 16777216");
        // The upper bound of 16777216 fits in an int, so the cast loses nothing.
        config.maxRequestBytes = static_cast<int>(number);
    } else if (name == "max-tables-per-game") {
        // The message spells the upper bound out as text, so it must be changed along with
        // kMaxTableLimit.
        if (!srv::parseInt(value, 1, kMaxTableLimit, number))
            return bad("a number from 1 to 100000000");
        config.maxTablesPerGame = number;
    } else if (name == "gift-asks-per-minute") {
        if (!srv::parseInt(value, 1, 1000000, number))
            return bad("a number from 1 to 1000000");
        config.giftAsksPerMinute = static_cast<int>(number);
    } else if (name == "reuse-port") {
        // Writes straight into the config, and only for a word it knows.
        if (!srv::parseSwitch(value, config.reusePort))
            return bad("yes or no");
    }
    return true;
}

} // namespace

// Empty when neither XDG_DATA_HOME nor HOME gives a usable folder.
std::string defaultDatabasePath(const EnvironmentLookup& environment) {
    return srv::defaultDataPath(environment, "rankd.db");
}

bool parseCommand(int argc, const char* const* argv, const EnvironmentLookup& environment, Command& command,
                  std::string& error) {
    // Starts from a fresh Command, so nothing from an earlier use of the object shows through.
    command = Command{};
    // With this prefix "max-connections" is read from GLIMMERDEEP_RANKD_MAX_CONNECTIONS, and the
    // path of the config file from GLIMMERDEEP_RANKD_CONFIG.
    srv::SettingLayers layers("GLIMMERDEEP_RANKD_", kSettingNames, environment, kSwitchNames);

    if (!srv::parseCommandLine(argc, argv, layers, kOperatorFlags,
                               "only one of --add-gift, --add-chapter and --set-table-limit at a time",
                               applySetting, command, error))
        return false;
    // Done after all sources have been applied, so that a path from any of them wins. The path can
    // still be empty afterwards, if no default folder was found.
    if (command.config.dbPath.empty())
        command.config.dbPath = defaultDatabasePath(environment);
    return true;
}

// The defaults in parentheses are plain text, not taken from the config, so a changed default or
// range must be changed here by hand.
const char* usageText() {
    return "usage: glimmerdeep-rankd [options]\n"
           "       glimmerdeep-rankd [options] --add-gift SERIAL CONTENT\n"
           "       glimmerdeep-rankd [options] --add-chapter ID MAJOR MINOR SUB FLAG VALUE URL1 URL2 URL3\n"
           "       glimmerdeep-rankd [options] --set-table-limit GAME N   (GAME may have N ranking tables)\n"
           "options (each also GLIMMERDEEP_RANKD_<NAME> in the environment or NAME=VALUE in the config "
           "file):\n"
           "  --listen ADDR:PORT        address to serve (127.0.0.1:6600; port 0 picks a free one)\n"
           "  --db PATH                 SQLite database ($XDG_DATA_HOME/glimmerdeep/rankd.db)\n"
           "  --store STORE             sqlite (the database above) or redis://HOST:PORT[/DB] (sqlite)\n"
           "  --store-password-file PATH  the Redis password is this file's first line (none)\n"
           "  --key HEX                 transport cipher key (the client's default)\n"
           "  --games LIST              comma-separated game ids served (14)\n"
           "  --max-connections N       connections open at once (1024)\n"
           "  --max-connections-per-peer N  connections of one address at once (32)\n"
           "  --idle-timeout-ms N       close a connection silent this long (10000)\n"
           "  --request-deadline-ms N   a request, and its answer, must be done this long after its start "
           "(5000)\n"
           "  --drain-deadline-ms N     close a connection this long after its answer (2000)\n"
           "  --max-request-bytes N     longest request accepted (65536)\n"
           "  --max-tables-per-game N   ranking tables a game may have (1000)\n"
           "  --gift-asks-per-minute N  gift asks per address, and per player (10)\n"
           "  --log-level LEVEL         error, warn, info or debug (info)\n"
           "  --port-file PATH          write the port listened on to PATH\n"
           "  --reuse-port              share the address with other servers started so (SO_REUSEPORT)\n"
           "  --metrics-listen ADDR:PORT  serve Prometheus metrics over HTTP there (off)\n"
           "  --metrics-port-file PATH  write the metrics port listened on to PATH\n"
           "  --config PATH             read settings from PATH first\n"
           "  --help, --version         show this, or the version, and exit\n";
}

} // namespace rankd
