// The four native methods of UserGameHelper, called from Java on the main thread and on Java threads.
#include "BridgeFixture.h"
#include "JvmEnvironment.h"
#include "common/BridgeNativeCalls.h"

namespace {

constexpr const char* kHelper = "com.zelmora.game.UserGameHelper";

} // namespace

// Plays the game's side of the native calls: the hooks change plain counters, and frame() gives
// the director the step in which work queued by Java threads is done.
class JniNativeCallsTest : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        jvmtest::env();
        // The hooks are given by position: change the gold, read the gold, share, after comment.
        // They capture this fixture, so they must not outlive it.
        zelmora::common::setNativeCallHooks({
            [this](int delta) { m_gold += delta; },
            [this] { return m_gold; },
            [this] { ++m_shares; },
            [this] { ++m_comments; },
        });
    }

    void TearDown() override {
        // Removes the hooks while the counters they refer to still exist, because the next test
        // builds a new fixture.
        zelmora::common::setNativeCallHooks({});
        BridgeFixture::TearDown();
    }

    void frame() { engine::Director::getInstance()->mainLoop(1.f / 60.f); }

    int m_gold = 1000;
    int m_shares = 0;
    int m_comments = 0;
};

TEST_F(JniNativeCallsTest, OnTheMainThreadGoldChangesAtOnce) {
    // 1000 - 50 = 950. The result and the counter agree without a frame in between.
    EXPECT_EQ(jvmtest::callStaticInt(kHelper, "rewardHere", "(I)I", -50), 950);
    EXPECT_EQ(m_gold, 950);
    EXPECT_EQ(jvmtest::callStaticInt(kHelper, "nativeGetTotalUserGold", "()I", std::nullopt), 950);

    jvmtest::callStaticVoid(kHelper, "nativeShareApp", "()V");
    jvmtest::callStaticVoid(kHelper, "nativeAfterComment", "()V");
    EXPECT_EQ(m_shares, 1);
    EXPECT_EQ(m_comments, 1);
}

TEST_F(JniNativeCallsTest, FromAJavaThreadTheWorkWaitsForTheNextFrameButTheTotalCountsIt) {
    // The Java side sees its own change at once...
    EXPECT_EQ(jvmtest::callStaticInt(kHelper, "rewardOnJavaThread", "(I)I", 30), 1030);
    // ...while the game's counter changes only on the main thread, at the next frame.
    EXPECT_EQ(m_gold, 1000);
    // The total is the counter plus what is still waiting: 1000 + 30 = 1030. This holds when the
    // main thread asks, too.
    EXPECT_EQ(jvmtest::callStaticInt(kHelper, "nativeGetTotalUserGold", "()I", std::nullopt), 1030);
    frame();
    EXPECT_EQ(m_gold, 1030);
    // Once applied, the 30 must leave the waiting sum, or the total would now be 1060.
    EXPECT_EQ(jvmtest::callStaticInt(kHelper, "nativeGetTotalUserGold", "()I", std::nullopt), 1030);

    // Two changes wait for the same frame and each result builds on the one before: 1030 - 1030 =
    // 0, then 0 + 5 = 5. The frame must apply both.
    EXPECT_EQ(jvmtest::callStaticInt(kHelper, "rewardOnJavaThread", "(I)I", -1030), 0);
    EXPECT_EQ(jvmtest::callStaticInt(kHelper, "rewardOnJavaThread", "(I)I", 5), 5);
    frame();
    EXPECT_EQ(m_gold, 5);

    jvmtest::callStaticVoid(kHelper, "shareAndCommentOnJavaThread", "()V");
    EXPECT_EQ(m_shares, 0);
    EXPECT_EQ(m_comments, 0);
    frame();
    EXPECT_EQ(m_shares, 1);
    EXPECT_EQ(m_comments, 1);
}

TEST_F(JniNativeCallsTest, WithoutHooksTheCallsDoNothing) {
    zelmora::common::setNativeCallHooks({});
    EXPECT_EQ(jvmtest::callStaticInt(kHelper, "rewardHere", "(I)I", 10), 0);
    jvmtest::callStaticVoid(kHelper, "shareAndCommentOnJavaThread", "()V");
    // Work queued by a Java thread may meet empty hooks when its frame comes, and that must be
    // harmless.
    frame();
    EXPECT_EQ(m_gold, 1000);
    EXPECT_EQ(m_shares, 0);
}
