/*
 * Turns the command line, environment and config file into one Command: the settings plus at most
 * one operator action. parseCommand builds the layers over kSettingNames and hands them to the
 * shared parser together with the operator flag table and applySetting, which checks and stores
 * the settings handled here. The database path is settled last, because its default depends on the
 * environment and must give way to a configured path. A new setting needs a name in the table, a
 * place that applies it and a line in usageText.
 */
#include "recommend/Config.h"

#include "srv/CommandLine.h"
#include "srv/SettingLayers.h"
#include "srv/SharedSettings.h"
#include "srv/Sockets.h"

#include <string_view>

namespace recommendd {
namespace {

// The names the layers are built with. They must match the strings compared in applySetting and
// the flags in usageText letter for letter, as nothing ties the three together at compile time.
// The option config is left out here, since it names the settings file itself.
const char* const kSettingNames[] = {"listen",
                                     "http-listen",
                                     "db",
                                     "key",
                                     "icon-dir",
                                     "icon-base-url",
                                     "default-open",
                                     "max-connections",
                                     "max-connections-per-peer",
                                     "request-deadline-ms",
                                     "drain-deadline-ms",
                                     "idle-timeout-ms",
                                     "max-request-bytes",
                                     "log-level",
                                     "port-file",
                                     "http-port-file",
                                     "metrics-listen",
                                     "metrics-port-file"};

// The number is how many arguments follow the flag and must agree with the usage text: --add-app
// takes 5 (NAME SIZE DESCRIPTION PICURL APPURL), --enable-version takes 2 (PACKAGE VERSION). Serve
// and Help have no row, as neither is an operator command.
const srv::OperatorFlag<CommandAction> kOperatorCommands[] = {
    {"--add-app", CommandAction::AddApp, 5},
    {"--remove-app", CommandAction::RemoveApp, 1},
    {"--list-apps", CommandAction::ListApps, 0},
    {"--enable", CommandAction::Enable, 1},
    {"--disable", CommandAction::Disable, 1},
    {"--enable-version", CommandAction::EnableVersion, 2},
    {"--disable-version", CommandAction::DisableVersion, 2},
};

// Checks one value and stores it in config. On a bad value it fills error, returns false and
// leaves the field as it was. A name that matches no branch changes nothing and still gives true,
// so a misspelt name in a branch here would go unnoticed.
bool applySetting(const std::string& name, const std::string& value, ServiceConfig& config,
                  std::string& error) {
    long long number = 0;
    // Returns false so that a branch can set the message and leave in one statement.
    auto bad = [&](const char* expected) {
        error = srv::badSetting(name, value, expected);
        return false;
    };
    if (name == "http-listen") {
        if (!srv::parseListenAddress(value, config.httpHost, config.httpPort))
            return bad("an IPv4 ADDR:PORT such as 127.0.0.1:6506");
    } else if (name == "icon-dir") {
        config.iconDir = value;
    } else if (name == "icon-base-url") {
        // rfind with position 0 tests only the start of the text, so it works as a prefix check.
        // It also turns away an empty value, which the call of back() below relies on.
        if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
            return bad("an http:// or https:// address");
        config.iconBaseUrl = value.back() == '/' ? value : value + "/";
    } else if (name == "default-open") {
        // The match is exact: "On", "true" and "1" are refused.
        if (value != "on" && value != "off")
            return bad("on or off");
        config.defaultOpen = value == "on";
    } else if (name == "max-request-bytes") {
        // The app-list request has 136 bytes; below that nothing would work.
        if (!srv::parseInt(value, 136, 1 << 20, number))
            return bad("a number of bytes from 136 to 1048576");
        // The cast loses nothing, as parseInt was given 1048576 as its upper bound.
        config.maxRequestBytes = static_cast<int>(number);
    } else if (name == "http-port-file") {
        config.httpPortFile = value;
    }
    return true;
}

} // namespace

std::string defaultDatabasePath(const EnvironmentLookup& environment) {
    return srv::defaultDataPath(environment, "recommendd.db");
}

bool parseCommand(int argc, const char* const* argv, const EnvironmentLookup& environment, Command& command,
                  std::string& error) {
    // Starts from the defaults, so a Command used before carries nothing over into this parse.
    command = Command{};
    srv::SettingLayers layers("GLIMMERDEEP_RECOMMENDD_", kSettingNames, environment);

    if (!srv::parseCommandLine(argc, argv, layers, kOperatorCommands, "only one operator command at a time",
                               applySetting, command, error))
        return false;
    // Runs after the layers are applied, so a configured path wins. The default can itself be
    // empty when the environment gives no data directory; parsing still succeeds then, and the
    // caller has to deal with the empty path.
    if (command.config.dbPath.empty())
        command.config.dbPath = defaultDatabasePath(environment);
    return true;
}

// The defaults in parentheses are copied by hand from the initialisers in ServiceConfig, for
// example 6505, 1024 and 10000; change both together.
const char* usageText() {
    return "usage: glimmerdeep-recommendd [options]\n"
           "       glimmerdeep-recommendd [options] --add-app NAME SIZE DESCRIPTION PICURL APPURL\n"
           "       glimmerdeep-recommendd [options] --remove-app NAME | --list-apps\n"
           "       glimmerdeep-recommendd [options] --enable PACKAGE | --disable PACKAGE\n"
           "       glimmerdeep-recommendd [options] --enable-version PACKAGE VERSION | --disable-version "
           "PACKAGE "
           "VERSION\n"
           "options (each also GLIMMERDEEP_RECOMMENDD_<NAME> in the environment or NAME=VALUE in the config "
           "file):\n"
           "  --listen ADDR:PORT        address of the request service (127.0.0.1:6505; port 0 picks a free "
           "one)\n"
           "  --http-listen ADDR:PORT   address of the icon pictures over HTTP (127.0.0.1:6506)\n"
           "  --db PATH                 SQLite database ($XDG_DATA_HOME/glimmerdeep/recommendd.db)\n"
           "  --key HEX                 transport cipher key (the client's default)\n"
           "  --icon-dir PATH           folder of icon pictures served over HTTP (none: built-in samples "
           "only)\n"
           "  --icon-base-url URL       where clients fetch the sample icons (this server's HTTP address)\n"
           "  --default-open on|off     answer for a package no switch names (on)\n"
           "  --max-connections N       connections open at once, per port (1024)\n"
           "  --max-connections-per-peer N  connections of one address at once, per port (32)\n"
           "  --idle-timeout-ms N       close a connection silent this long (10000)\n"
           "  --request-deadline-ms N   a request, and its answer, must be done this long after its start "
           "(5000)\n"
           "  --drain-deadline-ms N     close a connection this long after its answer (2000)\n"
           "  --max-request-bytes N     longest request accepted (1024)\n"
           "  --log-level LEVEL         error, warn, info or debug (info)\n"
           "  --port-file PATH          write the request port listened on to PATH\n"
           "  --http-port-file PATH     write the HTTP port listened on to PATH\n"
           "  --metrics-listen ADDR:PORT  serve Prometheus metrics over HTTP there (off)\n"
           "  --metrics-port-file PATH  write the metrics port listened on to PATH\n"
           "  --config PATH             read settings from PATH first\n"
           "  --help, --version         show this, or the version, and exit\n";
}

} // namespace recommendd
