// glimmerdeep-rankd: the ranking server, and the operator commands that fill its gift and chapter tables.

#include "rankd/Config.h"
#include "rankd/RankRequestHandler.h"
#include "rankd/RankService.h"
#include "rankd/RedisStore.h"
#include "rankd/SqliteStore.h"
#include "srv/DatabaseLock.h"
#include "srv/Log.h"
#include "srv/MetricsHttpServer.h"
#include "srv/Server.h"
#include "srv/ServiceStart.h"
#include "srv/SettingLayers.h"
#include "srv/SharedSettings.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace rankd;

namespace {

// Gift contents travel in one reply; keep them well inside what a client accepts.
constexpr size_t kMaxGiftBytes = 60000;
// Longest gift serial addGift accepts, counted in bytes rather than characters.
constexpr size_t kGiftSerialBytes = 16;

// Expects two arguments, the serial and then the content. The exit status tells a script what
// happened: 2 for arguments refused before the store is touched, 1 when the store did not add the
// gift, 0 when it did.
int addGift(RankStore& store, const std::vector<std::string>& args) {
    const std::string& serial = args[0];
    // A std::string can hold a NUL byte, but the %s messages below would stop printing at it, so
    // such a serial is refused. A serial of 16 bytes passes and one of 17 does not.
    if (serial.empty() || serial.size() > kGiftSerialBytes || serial.find('\0') != std::string::npos) {
        std::fprintf(stderr, "glimmerdeep-rankd: a gift serial has 1 to %zu bytes\n", kGiftSerialBytes);
        return 2;
    }
    if (args[1].size() > kMaxGiftBytes) {
        std::fprintf(stderr, "glimmerdeep-rankd: a gift content has at most %zu bytes\n", kMaxGiftBytes);
        return 2;
    }
    switch (store.addGift(serial, args[1])) {
    case StoreStatus::Ok:
        std::printf("gift %s added\n", serial.c_str());
        return 0;
    case StoreStatus::Conflict:
        std::fprintf(stderr, "glimmerdeep-rankd: gift %s exists already\n", serial.c_str());
        return 1;
    // Any other status exits 1 with no message printed here.
    default:
        return 1;
    }
}

// Reads nine arguments without checking the count: six numbers, then three texts that go into the
// chapter unchanged.
int addChapter(RankStore& store, const std::vector<std::string>& args) {
    long long id = 0, major = 0, minor = 0, sub = 0, flag = 0, value = 0;
    // The bounds keep the packed chapter number inside int32_t. The largest, 2146.999.999, becomes
    // 2146999999, below the limit of 2147483647; a major of 2147 could pass it. Widening any of
    // these ranges means changing how the number is packed.
    if (!srv::parseInt(args[0], INT32_MIN, INT32_MAX, id) || !srv::parseInt(args[1], 0, 2146, major) ||
        !srv::parseInt(args[2], 0, 999, minor) || !srv::parseInt(args[3], 0, 999, sub) ||
        !srv::parseInt(args[4], INT32_MIN, INT32_MAX, flag) ||
        !srv::parseInt(args[5], INT32_MIN, INT32_MAX, value)) {
        std::fprintf(stderr,
                     "glimmerdeep-rankd: --add-chapter wants ID, MAJOR (0-2146), MINOR and SUB (0-999), "
                     "FLAG and VALUE as numbers\n");
        return 2;
    }
    // Minor and sub each take three decimal digits, so 1.2.3 is stored as 1002003 and different
    // triples cannot collide. The sum is worked out in long long and narrowed only afterwards.
    StoredChapter chapter{static_cast<int32_t>(major * 1000000 + minor * 1000 + sub),
                          static_cast<int32_t>(flag),
                          static_cast<int32_t>(value),
                          args[6],
                          args[7],
                          args[8]};
    switch (store.addChapter(static_cast<int32_t>(id), chapter)) {
    case StoreStatus::Ok:
        std::printf("chapter %lld.%lld.%lld added to %lld\n", major, minor, sub, id);
        return 0;
    case StoreStatus::Conflict:
        std::fprintf(stderr, "glimmerdeep-rankd: that chapter exists already\n");
        return 1;
    default:
        return 1;
    }
}

// Stores a table limit for one game, with the same exit statuses as the other operator commands: 2
// for bad arguments, 1 for a store failure.
int setTableLimit(RankStore& store, const std::vector<std::string>& args) {
    long long game = 0, limit = 0;
    // The lower bound is 1, so a limit of 0 is refused and cannot be used to shut a game out of
    // having tables.
    if (!srv::parseInt(args[0], INT32_MIN, INT32_MAX, game) ||
        !srv::parseInt(args[1], 1, kMaxTableLimit, limit)) {
        std::fprintf(stderr, "glimmerdeep-rankd: --set-table-limit wants GAME and N (1-%lld) as numbers\n",
                     static_cast<long long>(kMaxTableLimit));
        return 2;
    }
    if (store.setTableLimit(static_cast<int32_t>(game), limit) != StoreStatus::Ok)
        return 1;
    std::printf(
        "game %lld may have %lld ranking tables (or the server's max-tables-per-game when that is more)\n",
        game, limit);
    return 0;
}

// The first line of the file, without its line end; false (logged) when it cannot be read or is empty.
bool readPassword(const std::string& path, std::string& password) {
    std::ifstream in(path);
    std::getline(in, password);
    // getline drops the '\n' but leaves the '\r' of a file with Windows line ends. It has to go
    // before the emptiness test, so that a file holding just a blank line counts as having no
    // password.
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    if (password.empty()) {
        srv::logError("cannot read a password from the store password file %s", path.c_str());
        return false;
    }
    return true;
}

// Builds the service from the store outwards, and returns only when the server has stopped or a
// step of the start has failed. Locals are destroyed in reverse order, so the metrics port goes
// before the server, and the server before the handler and metrics it was built on. Keep that
// order when adding a part.
int serve(const ServerConfig& config, RankStore& store) {
    srv::raiseDescriptorLimit(config.maxConnections, 1);
    // The requests the loop answers together share one commit and one sync; each is answered once its
    // commit is on disk.
    store.deferCommits();
    TableLimits tableLimits;
    tableLimits.perGame = config.maxTablesPerGame;
    RankService service(store, config.games, tableLimits, config.giftAsksPerMinute);
    // The pointer breaks a circle: the server needs the handler, the handler needs the metrics,
    // and the metrics want the server's connection count. The lambda captures the pointer by
    // reference, so it sees the later assignment and answers 0 until then.
    srv::Server* serving = nullptr; // made below; the metrics ask it only while it runs
    RankMetrics metrics(store, [&serving] { return serving ? serving->connectionCount() : 0; });
    const bool withMetrics = !config.metricsHost.empty();
    RankRequestHandler handler(service, config.cipherKey, withMetrics ? &metrics : nullptr);
    srv::ServerLimits limits;
    srv::copyConnectionLimits(config, limits);
    limits.maxRequestBytes = config.maxRequestBytes;
    srv::Server server(limits, handler);
    serving = &server;
    if (!server.open(config.listenHost, config.listenPort, config.reusePort) || !server.watchSignals())
        return 1;
    srv::LoopLimits metricsLimits;
    srv::copyConnectionLimits(config, metricsLimits);
    srv::MetricsHttpServer metricsPort(metricsLimits, [&metrics] { return metrics.text(); });
    // With metrics off the object still exists but is never opened or served.
    if (withMetrics && !metricsPort.open(config.metricsHost, config.metricsPort))
        return 1;
    // Written after both ports are open, because the numbers come from the opened servers and not
    // from the settings.
    if ((!config.portFile.empty() && !srv::writePortFile(config.portFile, server.port())) ||
        (withMetrics && !config.metricsPortFile.empty() &&
         !srv::writePortFile(config.metricsPortFile, metricsPort.port()))) {
        srv::logError("cannot write the port files");
        return 1;
    }
    srv::logInfo("listening on %s:%u%s, store %s", config.listenHost.c_str(), server.port(),
                 config.reusePort ? " (shared)" : "",
                 config.redis ? config.redis->name().c_str() : config.dbPath.c_str());
    // Has to start before run(), which holds this thread until the server stops.
    if (withMetrics)
        metricsPort.serveInBackground();
    bool ok = server.run();
    srv::logInfo("stopped");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    Command command;
    // A status that is set ends the process at once; otherwise the command has been filled in and
    // the start goes on.
    if (std::optional<int> status =
            srv::startService(argc, argv, "glimmerdeep-rankd", parseCommand, usageText(), command))
        return *status;
    const ServerConfig& config = command.config;
    // Held until the store is closed, so declared before it. Servers sharing a Redis share no file.
    srv::DatabaseLock lock;
    std::string error;
    // Operator commands skip the lock, so one held by a running server does not turn them away
    // here.
    if (command.action == CommandAction::Serve && !config.redis && !lock.take(config.dbPath, error)) {
        srv::logError("%s", error.c_str());
        return 1;
    }
    std::unique_ptr<RankStore> store;
    if (config.redis) {
        // A copy, because the configuration is const and the password from the file is written
        // into the address.
        RedisAddress address = *config.redis;
        if (!config.storePasswordFile.empty() && !readPassword(config.storePasswordFile, address.password))
            return 1;
        store = std::make_unique<RedisStore>(address);
    } else
        store = SqliteStore::open(config.dbPath);
    // make_unique does not return null, so this catches a failed SqliteStore::open.
    if (!store)
        return 1;

    // The functions index the arguments without counting them, so the parser must have supplied
    // enough. An action without its own case starts the server.
    switch (command.action) {
    case CommandAction::AddGift:
        return addGift(*store, command.args);
    case CommandAction::AddChapter:
        return addChapter(*store, command.args);
    case CommandAction::SetTableLimit:
        return setTableLimit(*store, command.args);
    default:
        return serve(config, *store);
    }
}
