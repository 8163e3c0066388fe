/*
 * Tests HttpWorker without a director: completions are awaited directly through a future, or
 * counted when none may come. The cases cover an intact binary body, the code and error text of
 * failures, time-outs, and destruction with requests outstanding. The last test checks how
 * HttpSettings reads its limits from the environment.
 */
#include "engine/http/HttpWorker.hpp"

#include "LocalHttpServer.hpp"

#include <chrono>
#include <future>
#include <gtest/gtest.h>

using namespace engine::http;

namespace {

// Turns the asynchronous get into a blocking call. The promise is shared with the callback, so a
// completion arriving after the deadline still has a valid object to fill.
HttpResult fetch(HttpWorker& worker, const std::string& url) {
    auto promise = std::make_shared<std::promise<HttpResult>>();
    auto future = promise->get_future();
    worker.get(url, [promise](HttpResult r) { promise->set_value(std::move(r)); });
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Non-fatal, because gtest's fatal assertions need a function returning void; the caller
        // goes on with an empty result.
        ADD_FAILURE() << "no completion for " << url;
        return {};
    }
    return future.get();
}

class HttpWorkerTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << "python3 -m http.server did not start"; }
    LocalHttpServer server;
};

} // namespace

TEST_F(HttpWorkerTest, OkDeliversTheBody) {
    // The explicit length keeps the embedded zero, where a plain C string would stop after 8
    // bytes. 17 is the 16 bytes written plus the literal's terminating zero.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\x01\x02 icon", 17);
    server.addFile("icon.png", bytes);
    HttpWorker worker;
    const HttpResult r = fetch(worker, server.url("/icon.png"));
    EXPECT_TRUE(r.succeeded) << r.error;
    EXPECT_EQ(r.responseCode, 200);
    EXPECT_EQ(std::string(r.body.begin(), r.body.end()), bytes);
    EXPECT_TRUE(r.error.empty());
}

TEST_F(HttpWorkerTest, FailuresCarryCodeAndErrorText) {
    server.addFile("big.bin", std::string(5000, 'x'));
    HttpSettings small;
    small.maxBodyBytes = 1000;
    HttpWorker worker(small);
    struct Case {
        std::string url;
        long code;
        std::string errorPart;
    };
    // Code 0 marks rows that got no HTTP response. The oversized file keeps 200, as its status
    // arrives before the body passes the limit of 1000. The file URL must fail rather than hand
    // over local content.
    const Case cases[] = {
        {server.url("/missing.png"), 404, "404"},
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/x", 0, ""},
        {server.url("/big.bin"), 200, "exceeds 1000 bytes"},
        {"file:///etc/hostname", 0, ""},
        {"not a url", 0, ""},
    };
    for (const Case& c : cases) {
        const HttpResult r = fetch(worker, c.url);
        SCOPED_TRACE(c.url);
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.responseCode, c.code);
        EXPECT_FALSE(r.error.empty());
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        // A 404 may carry the server's error page as its body; the other failures must leave none,
        // not even the part of big.bin already received.
        if (c.code != 404) {
            EXPECT_TRUE(r.body.empty());
        }
    }
}

TEST(HttpWorkerTimeouts, SilentServerTimesOut) {
    SilentServer silent;
    HttpSettings quick;
    // Far below the 20 seconds fetch waits, so the worker's own time-out ends the request.
    quick.totalTimeoutMs = 300;
    HttpWorker worker(quick);
    const HttpResult r = fetch(worker, "http://127.0.0.1:" + std::to_string(silent.getPort()) + "/");
    EXPECT_FALSE(r.succeeded);
    EXPECT_NE(r.error.find("imed out"), std::string::npos) << r.error;
}

// Destroying the worker aborts a hanging transfer and never calls back afterwards.
TEST(HttpWorkerTimeouts, DestructionAbortsAndDropsPending) {
    SilentServer silent;
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.getPort()) + "/";
    // Shared by value with the callbacks, so even a late call would touch a live counter, and
    // atomic because it could come from another thread.
    auto calls = std::make_shared<std::atomic<int>>(0);
    const auto start = std::chrono::steady_clock::now();
    {
        HttpWorker worker; // default 30 s time-out
        for (int i = 0; i < 3; ++i) {
            worker.get(url, [calls](HttpResult) { ++*calls; });
        }
    }
    // Measured after the worker's destructor has run; waiting out even one 30-second time-out
    // would break this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(calls->load(), 0);
}

TEST(HttpSettingsTest, EnvironmentOverridesDefaultsWhenValid) {
    struct Case {
        const char* connect;
        const char* total;
        const char* body;
        long connectMs;
        long totalMs;
        std::size_t bodyBytes;
    };
    const HttpSettings d;
    // Rows cover unset, valid and rejected values. Zero, negative numbers, trailing letters as in
    // 12x and a number too large for 64 bits all fall back to the default, each variable on its
    // own.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, d.connectTimeoutMs, d.totalTimeoutMs, d.maxBodyBytes},
        {"2500", "9000", "4096", 2500, 9000, 4096},
        {"-1", "ten", "", d.connectTimeoutMs, d.totalTimeoutMs, d.maxBodyBytes},
        {"0", "12x", "99999999999999999999", d.connectTimeoutMs, d.totalTimeoutMs, d.maxBodyBytes},
    };
    for (const Case& c : cases) {
        // A null value removes the variable, so nothing inherited from the calling shell or an
        // earlier row leaks into the case.
        auto set = [](const char* name, const char* value) {
            if (value != nullptr) {
                ::setenv(name, value, 1);
            } else {
                ::unsetenv(name);
            }
        };
        set("GLIMMERDEEP_HTTP_CONNECT_TIMEOUT_MS", c.connect);
        set("GLIMMERDEEP_HTTP_TIMEOUT_MS", c.total);
        set("GLIMMERDEEP_HTTP_MAX_BODY_BYTES", c.body);
        const HttpSettings s = HttpSettings::fromEnvironment();
        SCOPED_TRACE(c.connect != nullptr ? c.connect : "unset");
        EXPECT_EQ(s.connectTimeoutMs, c.connectMs);
        EXPECT_EQ(s.totalTimeoutMs, c.totalMs);
        EXPECT_EQ(s.maxBodyBytes, c.bodyBytes);
    }
}
