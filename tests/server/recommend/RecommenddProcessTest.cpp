// The real service process, spoken to through the game's client functions: switches on and off, the
// day-long memory of the open state, the app list as the operator fills it, and the icon pictures.
#include "netlib/RecommendClient.h"
#include "support/HttpGet.h"
#include "support/ServiceProcess.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace recommendd::testing {
namespace {

using srv::testing::HttpAnswer;
using srv::testing::httpExchange;
using srv::testing::httpGet;
using srv::testing::TempDir;

const char* const kPackage = "com.zelmora.glimmerdeep";

// The path of an address on this machine: "http://127.0.0.1:PORT/NAME" gives port and "/NAME".
bool splitLocalUrl(const std::string& url, unsigned short& port, std::string& path) {
    const std::string prefix = "http://127.0.0.1:";
    if (url.rfind(prefix, 0) != 0)
        return false;
    size_t slash = url.find('/', prefix.size());
    if (slash == std::string::npos)
        return false;
    // The text between colon and slash must begin with a number, since std::stoi throws otherwise.
    port = static_cast<unsigned short>(std::stoi(url.substr(prefix.size(), slash - prefix.size())));
    path = url.substr(slash);
    return true;
}

// Each test gets its own fixture object, and with it its own directory and service process. The
// service is declared after the directory and therefore destroyed first, so the process is stopped
// before the directory object goes.
class RecommenddProcessTest : public ::testing::Test {
protected:
    void SetUp() override { startService(); }

    // Called again within a test, this replaces the service object but keeps the directory, so the
    // new process opens the same database. Tests call stop() first, which lets them check the exit
    // status of the old process.
    void startService(std::vector<std::string> args = {}) {
        service = std::make_unique<ServiceProcess>(dir.path().string(), std::move(args));
        ASSERT_TRUE(service->start()) << service->log();
    }

    void runOperator(const std::vector<std::string>& args) {
        ASSERT_EQ(service->runOperator(args), 0) << dir.file("operator.log");
    }

    // Folds the two results of the query into one number: -1 when the query failed, otherwise the
    // state the service sent.
    int openState(const char* package, float version) {
        // 77 is neither 0 nor 1, so a query that reported success without filling in the state
        // would not pass for an answer.
        std::uint8_t open = 77;
        if (!netlib::fetchOpenState(service->settings(), package, version, open))
            return -1;
        return open;
    }

    std::vector<app_info> appList() {
        std::vector<app_info> apps;
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(netlib::fetchAppList(service->settings(), kPackage, "desktop", apps)) << service->log();
        return apps;
    }

    TempDir dir;
    std::unique_ptr<ServiceProcess> service;
};

TEST_F(RecommenddProcessTest, OpenStateFollowsTheOperatorsSwitches) {
    EXPECT_EQ(openState(kPackage, 1.2f), 1) << "on by default, so that a fresh service shows its samples";
    runOperator({"--disable", kPackage});
    EXPECT_EQ(openState(kPackage, 1.2f), 0);
    // A switch for one version wins over the switch for the whole package: 1.2 opens again while
    // 1.3 still falls under the disabled package. The other package has no switch and gets the
    // default.
    runOperator({"--enable-version", kPackage, "1.2"});
    EXPECT_EQ(openState(kPackage, 1.2f), 1);
    EXPECT_EQ(openState(kPackage, 1.3f), 0);
    EXPECT_EQ(openState("com.zelmora.other", 1.2f), 1);
    // The client cuts names to 63 bytes; the operator may not store a switch no client could meet.
    EXPECT_EQ(service->runOperator({"--enable", std::string(64, 'p')}), 2);
    // Exit status 2 means the arguments were refused, here because "one" is not a version number.
    EXPECT_EQ(service->runOperator({"--enable-version", kPackage, "one"}), 2);

    ASSERT_EQ(service->stop(), 0);
    // The default reaches only packages without a stored switch. The other package therefore turns
    // from 1 to 0, while version 1.2 keeps the 1 stored before the restart.
    startService({"--default-open", "off"});
    EXPECT_EQ(openState("com.zelmora.other", 1.2f), 0);
    EXPECT_EQ(openState(kPackage, 1.2f), 1) << "switches outlive a restart";
}

TEST_F(RecommenddProcessTest, TheOpenStateIsAskedAtMostOnceADayAndAFailureKeepsTheLastAnswer) {
    netlib::OpenStateMemory memory;
    const std::int64_t day = 86400;
    const std::int64_t t0 = 1'800'000'000;
    // The memory is still empty, so this call asks the service and remembers the 1. Time is passed
    // in as an argument, which lets the test jump over days without waiting.
    EXPECT_EQ(netlib::openStateWithMemory(memory, t0, service->settings(), kPackage, 1.0f), 1);
    runOperator({"--disable", kPackage});
    // One second short of a full day the remembered 1 is returned, although the service would now
    // say 0. At exactly 86400 seconds the next call asks again and sees the 0.
    EXPECT_EQ(netlib::openStateWithMemory(memory, t0 + day - 1, service->settings(), kPackage, 1.0f), 1);
    EXPECT_EQ(netlib::openStateWithMemory(memory, t0 + day, service->settings(), kPackage, 1.0f), 0);
    runOperator({"--enable", kPackage});
    EXPECT_EQ(netlib::openStateWithMemory(memory, t0 + 2 * day, service->settings(), kPackage, 1.0f), 1);

    netlib::RecommendServerSettings gone = service->settings();
    ASSERT_EQ(service->stop(), 0);
    // The query is due but nobody listens on the port any more, so this one call yields 0. The 1
    // from the day before stays in the memory.
    EXPECT_EQ(netlib::openStateWithMemory(memory, t0 + 3 * day, gone, kPackage, 1.0f), 0);
    EXPECT_EQ(memory.lastQueryTime, t0 + 3 * day) << "a failed query is not repeated within the day";
    // One second later no query is due, and the remembered 1 comes back instead of the 0 that the
    // failed call returned.
    EXPECT_EQ(netlib::openStateWithMemory(memory, t0 + 3 * day + 1, gone, kPackage, 1.0f), 1);
}

TEST_F(RecommenddProcessTest, AFreshServiceListsSamplesWhoseIconsItServes) {
    std::list<app_info*> list;
    // The list is filled with pointers that ReleaseAppList must release below; 0 means success.
    ASSERT_EQ(GetAppInfo(service->settings(), list, kPackage, "desktop"), 0) << service->log();
    ASSERT_EQ(list.size(), 3u);
    for (const app_info* app : list) {
        SCOPED_TRACE(app->AppName);
        EXPECT_GT(std::strlen(app->AppName), 0u);
        unsigned short port = 0;
        std::string path;
        ASSERT_TRUE(splitLocalUrl(app->PicUrl, port, path)) << app->PicUrl;
        // The picture address must carry the port the system picked for this run, not a fixed one.
        EXPECT_EQ(port, service->httpPort());
        HttpAnswer icon = httpGet(port, path);
        ASSERT_EQ(icon.status, 200);
        EXPECT_NE(icon.headers.find("Content-Type: image/png"), std::string::npos);
        // The checks below read up to byte 23, so the body has to be longer than the PNG signature
        // and the two size fields.
        ASSERT_GT(icon.body.size(), 24u);
        EXPECT_EQ(icon.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
        // In a PNG file the width and height follow the 8-byte signature and the 8 bytes of chunk
        // length and type, as big-endian 32-bit numbers. 0x96 is 150. The explicit length 8 is
        // needed because the literal contains zero bytes.
        EXPECT_EQ(icon.body.substr(16, 8), std::string("\0\0\0\x96\0\0\0\x96", 8)) << "150 by 150";
    }
    ReleaseAppList(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(RecommenddProcessTest, TheListIsTheOperatorsInOrderWithLongTextsCutByTheClient) {
    runOperator({"--add-app", "Alpha", "1MB", "first", "http://127.0.0.1/a.png", "http://store/a"});
    // Every text here is within what the operator command accepts, but the name, size, description
    // and store address are longer than the client keeps.
    runOperator({"--add-app", std::string(300, 'N'), std::string(40, 'S'), std::string(600, 'D'),
                 std::string(255, 'P'), std::string(999, 'U')});
    runOperator(
        {"--add-app", "静谧果园", "15MB", "收获每一种水果", "http://127.0.0.1/o.png", "http://store/o"});
    // Adding a name that is already listed changes that entry in place: Alpha stays first with the
    // new size and picture, and the count stays at three.
    runOperator({"--add-app", "Alpha", "2MB", "changed", "http://127.0.0.1/a2.png", "http://store/a"});

    std::vector<app_info> apps = appList();
    ASSERT_EQ(apps.size(), 3u) << "the samples give way to the operator's apps";
    EXPECT_STREQ(apps[0].AppName, "Alpha");
    EXPECT_STREQ(apps[0].AppSize, "2MB");
    EXPECT_STREQ(apps[0].PicUrl, "http://127.0.0.1/a2.png");
    // The client keeps 255 bytes of the 300 in the name, 31 of the 40 in the size and 255 of the
    // 600 in the description.
    EXPECT_EQ(std::string(apps[1].AppName), std::string(255, 'N'));
    EXPECT_EQ(std::string(apps[1].AppSize), std::string(31, 'S'));
    EXPECT_EQ(std::string(apps[1].AppDescribe), std::string(255, 'D'));
    EXPECT_EQ(std::string(apps[1].AppUrl), std::string(255, 'U'));
    EXPECT_STREQ(apps[2].AppName, "静谧果园");
    EXPECT_STREQ(apps[2].AppDescribe, "收获每一种水果");

    // 1001 bytes of description are refused with status 2, and the app is not stored: two entries
    // remain after the removal below.
    EXPECT_EQ(service->runOperator({"--add-app", "Huge", "1", std::string(1001, 'x'), "p", "u"}), 2);
    runOperator({"--remove-app", "Alpha"});
    // Removing an app that is not there gives 1, as distinct from the 2 for refused arguments.
    EXPECT_EQ(service->runOperator({"--remove-app", "Alpha"}), 1);
    apps = appList();
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_STREQ(apps[1].AppName, "静谧果园");
}

TEST_F(RecommenddProcessTest, IconsComeOnlyFromRegularFilesDirectlyInTheFolder) {
    namespace fs = std::filesystem;
    fs::create_directories(dir.path() / "icons" / "sub");
    const std::string secret = "secret-outside-the-icon-folder";
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before the service starts again.
    std::ofstream(dir.file("secret.txt")) << secret;
    std::ofstream(dir.file("icons/sub/inner.png")) << secret;
    std::ofstream(dir.file("icons/own.png")) << "own picture bytes";
    // This name is also one of the built-in samples, which shows which of the two is served.
    std::ofstream(dir.file("icons/sample-tide.png")) << "operator's tide";
    fs::create_symlink(dir.file("secret.txt"), dir.path() / "icons" / "link.png");
    // Opening a pipe for reading normally blocks until a writer comes. A service that opened it
    // like a plain file would hang instead of answering 404.
    ASSERT_EQ(mkfifo(dir.file("icons/pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(service->stop(), 0);
    startService({"--icon-dir", dir.file("icons")});
    const unsigned short port = service->httpPort();

    HttpAnswer own = httpGet(port, "/own.png");
    EXPECT_EQ(own.status, 200);
    EXPECT_EQ(own.body, "own picture bytes");
    EXPECT_EQ(httpGet(port, "/sample-tide.png").body, "operator's tide") << "the folder wins over a sample";
    EXPECT_EQ(httpGet(port, "/sample-lantern.png").status, 200) << "samples the folder lacks stay";
    // HEAD must announce the length GET would send, the 17 bytes of "own picture bytes", and then
    // send no body.
    HttpAnswer head = httpExchange(port, "HEAD /own.png HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(head.status, 200);
    EXPECT_NE(head.headers.find("Content-Length: 17"), std::string::npos);
    EXPECT_EQ(head.body, "");

    // Besides a missing name, a folder, a nested file, a link and a pipe, the list tries to climb
    // out with dots and slashes written plainly, percent-encoded or mixed, with a doubled slash
    // and with an encoded zero byte.
    const char* refused[] = {"/missing.png",
                             "/sub",
                             "/sub/inner.png",
                             "/link.png",
                             "/pipe.png",
                             "/../secret.txt",
                             "/%2e%2e/secret.txt",
                             "/%2e%2e%2fsecret.txt",
                             "/..%2F..%2F..%2Fetc%2Fpasswd",
                             "/.%2e/secret.txt",
                             "/icons/../../secret.txt",
                             "//etc/passwd",
                             "/%00secret.txt"};
    for (const char* target : refused) {
        SCOPED_TRACE(target);
        // httpGet puts the target into the request as it stands, so the dots and escapes reach the
        // service without being tidied up.
        HttpAnswer answer = httpGet(port, target);
        EXPECT_EQ(answer.status, 404);
        EXPECT_EQ(answer.body.find(secret), std::string::npos);
        // "root:" is how /etc/passwd usually begins, so its absence shows that the file did not
        // leak into the error page.
        EXPECT_EQ(answer.body.find("root:"), std::string::npos);
    }
    struct Case {
        const char* request;
        int status;
    };
    // The last case shows that HTTP/1.0 and bare line feeds are accepted. The answer must still
    // begin with "HTTP/1.1 ", or httpExchange would report status 0.
    const Case others[] = {
        {"POST /own.png HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", 405},
        {"GET /own.png HTTP/2.0\r\n\r\n", 505},
        {"GET http://127.0.0.1/own.png HTTP/1.1\r\n\r\n", 400},
        {"complete nonsense\r\n\r\n", 400},
        {"GET /own.png HTTP/1.0\n\n", 200},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(httpExchange(port, c.request).status, c.status);
    }
}

TEST_F(RecommenddProcessTest, AHangUpSignalIsLoggedAndBothPortsServeOn) {
    // The default action of SIGHUP ends a process, so the service has to handle it to get through
    // the rest of this test.
    service->signal(SIGHUP);
    // The signal reaches the other process in its own time; the log tells when it was taken.
    for (int attempt = 0; attempt < 200 && service->log().find("hang-up") == std::string::npos; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(service->log().find("signal 1 (hang-up) received, ignored"), std::string::npos);
    EXPECT_EQ(openState("com.zelmora.after.hangup", 1.0f), 1);
    EXPECT_EQ(httpGet(service->httpPort(), "/sample-tide.png").status, 200);
    // Exit status 0 also proves that the process was still running, as stop() gives -1 for one
    // that a signal killed.
    EXPECT_EQ(service->stop(), 0);
}

TEST_F(RecommenddProcessTest, WithoutAServiceBothQuestionsFail) {
    netlib::RecommendServerSettings gone = service->settings();
    ASSERT_EQ(service->stop(), 0);
    // A failed query must leave the caller's value alone; 42 is a value to recognise that by.
    std::uint8_t open = 42;
    EXPECT_FALSE(netlib::fetchOpenState(gone, kPackage, 1.0f, open));
    EXPECT_EQ(open, 42);
    std::list<app_info*> list;
    EXPECT_EQ(GetAppInfo(gone, list, kPackage, "desktop"), -1);
    EXPECT_TRUE(list.empty());
}

TEST_F(RecommenddProcessTest, MetricsCountRequestsByCommandOnTheirOwnPort) {
    ASSERT_EQ(service->stop(), 0);
    // Port 0 lets the system choose, and the file tells the choice. start() waits only for the
    // request and HTTP port files, so the test waits for this one itself.
    startService({"--metrics-listen", "127.0.0.1:0", "--metrics-port-file", dir.file("metrics.port")});
    EXPECT_EQ(openState(kPackage, 1.2f), 1);
    EXPECT_EQ(openState(kPackage, 1.3f), 1);
    EXPECT_FALSE(appList().empty());
    unsigned short port = 0;
    for (int i = 0; i < 500 && port == 0; ++i) { // written just after the request port's file
        // While the file is missing or still empty, the port stays 0 and the loop goes on, for
        // about 2.5 seconds at most.
        std::ifstream(dir.file("metrics.port")) >> port;
        if (port == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    HttpAnswer metrics = httpGet(port, "/metrics");
    ASSERT_EQ(metrics.status, 200);
    // Two open-state queries and one list make three timed requests. The line feed at the end of
    // each text keeps a count of 2 from matching the start of a longer number.
    for (const char* line : {"glimmerdeep_recommendd_requests_total{command=\"open_state\",result=\"0\"} 2\n",
                             "glimmerdeep_recommendd_requests_total{command=\"app_list\",result=\"0\"} 1\n",
                             "glimmerdeep_recommendd_request_duration_seconds_count 3\n",
                             "glimmerdeep_recommendd_store_errors_total 0\n",
                             "# TYPE glimmerdeep_recommendd_open_connections gauge\n"})
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << metrics.body;
}

} // namespace
} // namespace recommendd::testing
