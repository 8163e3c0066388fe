/*
 * Runs CurlHttpClient against servers on the local machine and checks which answers arrive, on
 * which thread and with what content. A test builds requests whose callback copies the response
 * into an Answer, sends them, then turns the director's main loop by hand, since answers are
 * delivered from there while transfers run on a worker. The fixture resets the shared director
 * around each test.
 */
#include "engine/http/CurlHttpClient.hpp"

#include "LocalHttpServer.hpp"
#include "engine/Director.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;
using engine::http::CurlHttpClient;

namespace {

// What one callback saw. The defaults look like a failed answer, so check calls before trusting
// the other fields.
struct Answer {
    int calls = 0;
    std::thread::id thread;
    bool succeeded = false;
    long code = 0;
    std::string body;
    std::string error;
    std::string tag;
    void* userData = nullptr;
    HttpClient* client = nullptr;
};

// The callback holds answer by reference, so answer must live until the callback has run or can no
// longer run.
HttpRequest* request(const std::string& url, const std::string& tag, void* userData, Answer& answer) {
    HttpRequest* r = HttpRequest::create();
    r->setUrl(url);
    r->setTag(tag);
    r->setUserData(userData);
    r->setResponseCallback([&answer](HttpClient* client, HttpResponse* response) {
        // Counted rather than flagged, so a second delivery of the same answer shows up as 2.
        ++answer.calls;
        answer.thread = std::this_thread::get_id();
        answer.client = client;
        answer.succeeded = response->isSucceed();
        answer.code = response->getResponseCode();
        answer.body.assign(response->getResponseData().begin(), response->getResponseData().end());
        answer.error = response->getErrorBuffer();
        answer.tag = response->getHttpRequest()->getTag();
        answer.userData = response->getHttpRequest()->getUserData();
    });
    return r;
}

class CurlHttpClientTest : public testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // server.
        ASSERT_TRUE(server.isRunning());
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // Frames until `done` or a deadline; the transfer itself runs in real time on the worker.
    template <class Done> void stepUntil(Done done) {
        // Running out of time is not reported here: the loop just ends, and the caller's
        // expectations must notice it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Director::getInstance()->mainLoop(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    LocalHttpServer server;
};

} // namespace

TEST_F(CurlHttpClientTest, AnswersArriveOnTheMainThreadWithTagAndUserData) {
    server.addFile("icon.png", "picture bytes");
    CurlHttpClient client;
    Answer ok;
    Answer missing;
    Answer refused;
    int marker = 0;
    client.send(request(server.url("/icon.png"), "AppOne", &marker, ok));
    client.send(request(server.url("/nothing.png"), "AppTwo", nullptr, missing));
    client.send(
        request("http://127.0.0.1:" + std::to_string(closedPort()) + "/", "AppThree", nullptr, refused));
    // No frame has run since the sends, so all three must still be pending, however far the
    // transfers have come.
    EXPECT_EQ(client.getPendingCount(), 3u);
    // The sum alone would also accept 2 + 1 + 0, hence the separate check of ok.calls below.
    stepUntil([&] { return ok.calls + missing.calls + refused.calls == 3; });

    EXPECT_EQ(ok.calls, 1);
    EXPECT_EQ(ok.thread, std::this_thread::get_id());
    EXPECT_EQ(ok.client, &client);
    EXPECT_TRUE(ok.succeeded);
    EXPECT_EQ(ok.code, 200);
    EXPECT_EQ(ok.body, "picture bytes");
    EXPECT_EQ(ok.tag, "AppOne");
    EXPECT_EQ(ok.userData, &marker);

    EXPECT_FALSE(missing.succeeded);
    // A 404 is a complete HTTP exchange, so it keeps its code but still counts as failed; the
    // refused connection below has no response and reports 0.
    EXPECT_EQ(missing.code, 404);
    EXPECT_EQ(missing.tag, "AppTwo");
    EXPECT_FALSE(missing.error.empty());

    EXPECT_FALSE(refused.succeeded);
    EXPECT_EQ(refused.code, 0);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_EQ(client.getPendingCount(), 0u);
}

// A receiver that went away cleared its callback; the answer is then dropped quietly.
TEST_F(CurlHttpClientTest, ClearedCallbackIsSkipped) {
    server.addFile("a.txt", "a");
    CurlHttpClient client;
    Answer answer;
    HttpRequest* r = request(server.url("/a.txt"), "gone", nullptr, answer);
    client.send(r);
    // Cleared after sending but before any frame, so the answer cannot have been delivered yet.
    r->setResponseCallback(nullptr);
    stepUntil([&] { return client.getPendingCount() == 0; });
    // Tells a drained client from an expired deadline; the call count would be 0 in both cases.
    EXPECT_EQ(client.getPendingCount(), 0u);
    EXPECT_EQ(answer.calls, 0);
}

// A client destroyed with answers on their way delivers nothing afterwards.
TEST_F(CurlHttpClientTest, DestroyedClientDeliversNothing) {
    SilentServer silent;
    server.addFile("b.txt", "b");
    Answer slow;
    Answer fast;
    {
        CurlHttpClient client;
        client.send(request(server.url("/b.txt"), "fast", nullptr, fast));
        client.send(
            request("http://127.0.0.1:" + std::to_string(silent.getPort()) + "/", "slow", nullptr, slow));
        // Let the fast answer reach the director's queue without running it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // Gives leftover deliveries a chance to run; without these frames the zero counts would prove
    // little.
    for (int i = 0; i < 10; ++i) {
        Director::getInstance()->mainLoop(1.f / 60.f);
    }
    EXPECT_EQ(fast.calls, 0);
    EXPECT_EQ(slow.calls, 0);
}

// The setters take seconds while the settings hold milliseconds, so 3 becomes 3000.
TEST_F(CurlHttpClientTest, TimeoutsAreSettings) {
    CurlHttpClient client;
    client.setTimeoutForConnect(3);
    client.setTimeoutForRead(7);
    EXPECT_EQ(client.getTimeoutForConnect(), 3);
    EXPECT_EQ(client.getSettings().connectTimeoutMs, 3000);
    EXPECT_EQ(client.getSettings().totalTimeoutMs, 7000);

    SilentServer silent;
    // One second ends the transfer well inside the 20 seconds that stepUntil waits, and shows that
    // a change on an existing client reaches later requests.
    client.setTimeoutForRead(1);
    Answer answer;
    client.send(request("http://127.0.0.1:" + std::to_string(silent.getPort()) + "/", "t", nullptr, answer));
    stepUntil([&] { return answer.calls == 1; });
    EXPECT_FALSE(answer.succeeded);
    EXPECT_NE(answer.error.find("imed out"), std::string::npos) << answer.error;
}
