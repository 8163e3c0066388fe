/*
 * Checks the recording audio engine and HTTP client that tests use in place of real ones. Two of
 * the tests install a recorder in the Director and drive it through the engine's own interface,
 * while a shared pointer of their own lets them read the log or answer requests. The limits on
 * logged calls and active effects are checked on a local object, without the Director. HTTP
 * callbacks run only when a frame is stepped, so the order of send, answer and step matters.
 */
#include "EngineTest.hpp"
#include "engine/RecordingAudioEngine.hpp"
#include "engine/RecordingHttpClient.hpp"

#include <gtest/gtest.h>
#include <string>

namespace engine::test {
namespace {

using StandIns = EngineTest;

TEST_F(StandIns, AudioStandInKeepsTheStateARealEngineWouldHave) {
    auto audio = std::make_shared<RecordingAudioEngine>();
    Director::getInstance()->setAudioEngine(audio);
    AudioEngine* engine = Director::getInstance()->getAudioEngine();
    engine->playBackgroundMusic("sound/bk1.mp3", true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->pauseAll();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->resumeBackgroundMusic();
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    const unsigned a = engine->playEffect("sound/falldown.wav");
    const unsigned b = engine->playEffect("sound/fivebomb.mp3", true, 1.2f, -0.5f, 0.7f);
    EXPECT_NE(a, b);
    // The volume is clamped to 1 at the top, so 1.7 reads back as exactly 1.
    engine->setBackgroundMusicVolume(1.7f);
    EXPECT_EQ(engine->getBackgroundMusicVolume(), 1.f);
    engine->stopBackgroundMusic(true);
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    // The log keeps call order, so index 1 is the second effect, the one played with explicit
    // arguments.
    const auto effects = audio->getCalls("playEffect");
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[1].file, "sound/fivebomb.mp3");
    EXPECT_TRUE(effects[1].loop);
    EXPECT_FLOAT_EQ(effects[1].pitch, 1.2f);
    EXPECT_FLOAT_EQ(effects[1].pan, -0.5f);
    EXPECT_FLOAT_EQ(effects[1].gain, 0.7f);
    EXPECT_EQ(audio->getCurrentMusic(), "");
    // The Director outlives this test, so the recorder is taken out again. Setting null makes the
    // Director supply an engine of its own rather than return null.
    Director::getInstance()->setAudioEngine(nullptr);
    EXPECT_NE(Director::getInstance()->getAudioEngine(), nullptr) << "back to a fresh stand-in";
}

TEST_F(StandIns, AudioStandInKeepsOnlyTheNewestCallsAndOneShotsInALongRun) {
    RecordingAudioEngine audio;
    // Played first, so the loop is the oldest entry: it is the first to leave the call log, yet it
    // must stay among the active effects.
    const unsigned loop = audio.playEffect("sound/bk1.mp3", true);
    const std::size_t oneShots = RecordingAudioEngine::MAX_CALLS + 10;
    unsigned last = 0;
    for (std::size_t i = 0; i < oneShots; ++i)
        last = audio.playEffect("sound/falldown.wav");
    const auto effects = audio.getCalls("playEffect");
    ASSERT_EQ(effects.size(), RecordingAudioEngine::MAX_CALLS);
    EXPECT_EQ(effects.back().id, last);
    // Ids go up by one per effect, so a window of MAX_CALLS entries that ends at `last` starts at
    // last - MAX_CALLS + 1. The loop and the first ten one-shots have dropped out.
    EXPECT_EQ(effects.front().id, last - RecordingAudioEngine::MAX_CALLS + 1) << "the oldest calls go first";
    EXPECT_EQ(audio.getActiveEffectCount(), RecordingAudioEngine::MAX_ACTIVE_EFFECTS);
    // Had the loop been let go with the old one-shots, stopping it would leave the count at the
    // limit.
    audio.stopEffect(loop);
    EXPECT_EQ(audio.getActiveEffectCount(), RecordingAudioEngine::MAX_ACTIVE_EFFECTS - 1)
        << "the looping effect was kept while one-shots were let go";
    audio.stopAllEffects();
    EXPECT_EQ(audio.getActiveEffectCount(), 0u);
    audio.clearCalls();
    const unsigned afterClear = audio.playEffect("sound/fivebomb.mp3");
    const auto fresh = audio.getCalls("playEffect");
    ASSERT_EQ(fresh.size(), 1u) << "a cleared log starts afresh";
    EXPECT_EQ(fresh[0].id, afterClear);
    EXPECT_EQ(fresh[0].file, "sound/fivebomb.mp3");
}

TEST_F(StandIns, HttpAnswersArriveOnTheNextFrameWithTheRequestsTagAndUserData) {
    auto http = std::make_shared<RecordingHttpClient>();
    Director::getInstance()->setHttpClient(http);
    int userData = 42;
    std::string body;
    std::string tag;
    long code = 0;
    int calls = 0;
    // Starts as true, so that finding false later also proves that the failure callback ran.
    bool failedOk = true;
    std::string error;
    auto* request = HttpRequest::create();
    request->setUrl("http://127.0.0.1/icon.png");
    request->setTag("AppOne");
    request->setUserData(&userData);
    // Runs inside a later step(), not inside send(), and writes to locals by reference, so it must
    // be delivered before this test returns.
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        ++calls;
        code = response->getResponseCode();
        body.assign(response->getResponseData().begin(), response->getResponseData().end());
        tag = response->getHttpRequest()->getTag();
        EXPECT_EQ(response->getHttpRequest()->getUserData(), &userData);
        EXPECT_TRUE(response->isSucceed());
    });
    Director::getInstance()->getHttpClient()->send(request);
    auto* failing = HttpRequest::create();
    failing->setUrl("http://127.0.0.1/none");
    failing->setTag("AppTwo");
    failing->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        failedOk = response->isSucceed();
        error = response->getErrorBuffer();
    });
    Director::getInstance()->getHttpClient()->send(failing);
    step(3); // unanswered requests stay pending across frames
    ASSERT_EQ(http->getPendingRequests().size(), 2u);
    // Requests are picked by tag. These calls only queue the outcome, which the next step() hands
    // to the callback.
    EXPECT_TRUE(http->respond("AppOne", 200, "PNGDATA"));
    EXPECT_TRUE(http->fail("AppTwo", "Couldn't connect to server"));
    EXPECT_FALSE(http->respond("AppOne", 200, "again")) << "already answered";
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(code, 200);
    EXPECT_EQ(body, "PNGDATA");
    EXPECT_EQ(tag, "AppOne");
    EXPECT_FALSE(failedOk);
    EXPECT_EQ(error, "Couldn't connect to server");
    EXPECT_EQ(http->getSentUrls().size(), 2u);
}

} // namespace
} // namespace engine::test
