// glimmerdeep-recommendd: the recommendation service with its icon pictures over HTTP, and the operator
// commands that fill its app list and switches.

#include "recommend/AppStore.h"
#include "recommend/Config.h"
#include "recommend/IconHttpServer.h"
#include "recommend/RecommendRequestHandler.h"
#include "recommend/SampleApps.h"
#include "srv/Log.h"
#include "srv/MetricsHttpServer.h"
#include "srv/Server.h"
#include "srv/ServiceMetrics.h"
#include "srv/ServiceStart.h"
#include "srv/SharedSettings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace recommendd;
using srv::logError;
using srv::logInfo;
using srv::logWarning;

namespace {

// Each text of an app travels whole and is cut by the client to its field (at most 255 bytes); more
// than this is surely a mistake, and keeps a list of many apps inside one reply.
constexpr size_t kMaxFieldBytes = 1000;
// A package name the client sends has at most 63 bytes; a switch for a longer one would never match.
constexpr size_t kMaxPackageBytes = 63;

// Expects exactly five arguments, in the order of the names array, which is also the order
// listApps prints them in. All checks come before the store is touched, so a refused app changes
// nothing.
int addApp(AppStore& store, const std::vector<std::string>& args) {
    const char* names[] = {"NAME", "SIZE", "DESCRIPTION", "PICURL", "APPURL"};
    // The index ties each argument to its name for the message, so a new field needs an entry in
    // both. Exactly 1000 bytes still passes.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].size() > kMaxFieldBytes) {
            std::fprintf(stderr, "glimmerdeep-recommendd: %s has more than %zu bytes\n", names[i],
                         kMaxFieldBytes);
            return 2;
        }
    }
    // Only the name is required; the other four texts may be empty.
    if (args[0].empty()) {
        std::fprintf(stderr, "glimmerdeep-recommendd: an app needs a NAME\n");
        return 2;
    }
    // Added and Updated both exit 0, so a script can repeat the command without treating the
    // second run as an error.
    switch (store.addApp({args[0], args[1], args[2], args[3], args[4]})) {
    case AddResult::Added:
        std::printf("app %s added\n", args[0].c_str());
        return 0;
    case AddResult::Updated:
        std::printf("app %s updated\n", args[0].c_str());
        return 0;
    default:
        return 1;
    }
}

// Tells two failures apart: the call returning false means the store failed, while removed staying
// false means there was no such app. Both exit 1, but only the second prints a message here.
int removeApp(AppStore& store, const std::string& name) {
    bool removed = false;
    if (!store.removeApp(name, removed))
        return 1;
    if (!removed) {
        std::fprintf(stderr, "glimmerdeep-recommendd: there is no app %s\n", name.c_str());
        return 1;
    }
    std::printf("app %s removed\n", name.c_str());
    return 0;
}

// The list is read whole before anything is printed, so a store failure leaves no partial output.
// An empty list prints nothing and exits 0.
int listApps(AppStore& store) {
    std::vector<netlib::RecommendedApp> apps;
    if (!store.listApps(apps))
        return 1;
    for (const auto& app : apps)
        std::printf("%s\t%s\t%s\t%s\t%s\n", app.name.c_str(), app.size.c_str(), app.describe.c_str(),
                    app.picUrl.c_str(), app.appUrl.c_str());
    return 0;
}

// With one argument the switch covers every version; a second one narrows it to that version.
int setSwitch(AppStore& store, const std::vector<std::string>& args, bool on) {
    const std::string& package = args[0];
    if (package.empty() || package.size() > kMaxPackageBytes) {
        std::fprintf(stderr, "glimmerdeep-recommendd: a PACKAGE has 1 to %zu bytes\n", kMaxPackageBytes);
        return 2;
    }
    std::string version = kAnyVersion;
    if (args.size() > 1) {
        char* end = nullptr;
        float value = std::strtof(args[1].c_str(), &end);
        // strtof leaves end at the first character it could not use, so "1.2x" fails on the 'x'.
        // An empty text leaves end on the terminator and needs its own test. isfinite refuses
        // "nan", "inf" and numbers too large for a float, such as 1e99.
        if (args[1].empty() || *end != '\0' || !std::isfinite(value)) {
            std::fprintf(stderr, "glimmerdeep-recommendd: VERSION \"%s\" is not a number such as 1.2\n",
                         args[1].c_str());
            return 2;
        }
        // The key is made from the float and not from the typed text, so "1.2" and "1.20" switch
        // the same version.
        version = versionKey(value);
    }
    if (!store.setSwitch(package, version, on))
        return 1;
    // The joined text is a temporary that lives until the end of this whole statement, so its
    // c_str() is still valid while printf runs.
    std::printf("recommendations %s for %s, %s\n", on ? "on" : "off", package.c_str(),
                version == kAnyVersion ? "every version" : ("version " + version).c_str());
    return 0;
}

// Opens everything that can fail before starting the icon thread, then runs the icon server on
// that thread and the request server on this one until both have stopped.
int serve(const ServiceConfig& config, AppStore& store) {
    srv::raiseDescriptorLimit(config.maxConnections, 2);
    IconFolder icons;
    if (!config.iconDir.empty() && !icons.open(config.iconDir))
        return 1;
    if (!addSampleIcons(icons))
        return 1;
    HttpLimits httpLimits;
    srv::copyConnectionLimits(config, httpLimits);
    IconHttpServer http(httpLimits, icons);
    // Has to be open before the icon base is built, since the address below uses the port it
    // reports.
    if (!http.open(config.httpHost, config.httpPort))
        return 1;

    std::string iconBase = config.iconBaseUrl;
    if (iconBase.empty()) {
        // A wildcard address is no address to fetch from; loopback is, on this machine.
        std::string host = config.httpHost == "0.0.0.0" ? "127.0.0.1" : config.httpHost;
        iconBase = "http://" + host + ":" + std::to_string(http.port()) + "/";
    }
    const bool withMetrics = !config.metricsHost.empty();
    srv::ServiceMetrics metrics("glimmerdeep_recommendd");
    RecommendRequestHandler handler(store, config.cipherKey, config.defaultOpen, sampleApps(iconBase),
                                    withMetrics ? &metrics : nullptr);
    srv::ServerLimits limits;
    srv::copyConnectionLimits(config, limits);
    limits.maxRequestBytes = config.maxRequestBytes;
    srv::Server server(limits, handler);
    if (!server.open(config.listenHost, config.listenPort) || !server.watchSignals())
        return 1;
    srv::LoopLimits metricsLimits;
    srv::copyConnectionLimits(config, metricsLimits);
    srv::MetricsHttpServer metricsPort(metricsLimits, [&metrics, &server] {
        // The gauge is set each time the text is asked for, so it shows the connection count of
        // that moment.
        metrics.setGauge("open_connections", "Connections open on the request port.",
                         server.connectionCount());
        return metrics.text();
    });
    if (withMetrics && !metricsPort.open(config.metricsHost, config.metricsPort))
        return 1;
    if ((!config.portFile.empty() && !srv::writePortFile(config.portFile, server.port())) ||
        (!config.httpPortFile.empty() && !srv::writePortFile(config.httpPortFile, http.port())) ||
        (withMetrics && !config.metricsPortFile.empty() &&
         !srv::writePortFile(config.metricsPortFile, metricsPort.port()))) {
        logError("cannot write the port files");
        return 1;
    }

    // Written by the icon thread and read here only after join(), which orders the two accesses,
    // so it needs no atomic.
    bool httpOk = true;
    // The thread uses locals of this function by reference, and destroying a std::thread that is
    // still joinable ends the process. Do not add a return between here and join().
    std::thread httpThread([&]() {
        httpOk = http.run();
        if (!httpOk)
            server.requestStop(); // the service is not whole without its icons
    });
    logInfo("listening on %s:%u, icons on http://%s:%u/ (%s), database %s", config.listenHost.c_str(),
            server.port(), config.httpHost.c_str(), http.port(),
            config.iconDir.empty() ? "built-in samples only" : config.iconDir.c_str(), config.dbPath.c_str());
    if (withMetrics)
        metricsPort.serveInBackground();
    bool ok = server.run();
    // Comes before join(), which would otherwise wait for an icon server nobody had told to stop.
    http.requestStop();
    httpThread.join();
    logInfo("stopped");
    // A failure of either server makes the exit status 1, even when the other stopped normally.
    return ok && httpOk ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    Command command;
    if (std::optional<int> status =
            srv::startService(argc, argv, "glimmerdeep-recommendd", parseCommand, usageText(), command))
        return *status;
    const ServiceConfig& config = command.config;
    std::unique_ptr<AppStore> store = AppStore::open(config.dbPath);
    if (!store)
        return 1;

    // The plain and version forms share a call because setSwitch tells them apart by the number of
    // arguments.
    switch (command.action) {
    case CommandAction::AddApp:
        return addApp(*store, command.args);
    case CommandAction::RemoveApp:
        return removeApp(*store, command.args[0]);
    case CommandAction::ListApps:
        return listApps(*store);
    case CommandAction::Enable:
    case CommandAction::EnableVersion:
        return setSwitch(*store, command.args, true);
    case CommandAction::Disable:
    case CommandAction::DisableVersion:
        return setSwitch(*store, command.args, false);
    default:
        return serve(config, *store);
    }
}
