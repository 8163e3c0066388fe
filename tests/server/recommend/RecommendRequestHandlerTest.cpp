// The service's answers in-process: a list too long for one reply is cut to what the client accepts,
// samples stand in for an empty list, and the open state is the switch or the default.
#include "recommend/RecommendRequestHandler.h"

#include "netlib/RecommendCodec.h"

#include <gtest/gtest.h>

namespace recommendd {
namespace {

// Puts encoded requests straight into a RecommendRequestHandler backed by an in-memory store, and
// decodes the replies with the client's own functions. Each test opens a fresh store, so apps and
// switches do not carry over. The ask helper records a failure with the handler's reason if a
// request is refused, and still returns the reply for the test to decode.
std::vector<char> ask(RecommendRequestHandler& handler, const std::vector<char>& request) {
    std::vector<char> reply;
    std::string why;
    EXPECT_TRUE(handler.answer(reinterpret_cast<const uint8_t*>(request.data()), request.size(), reply, why))
        << why;
    return reply;
}

TEST(RecommendAnswering, AListTooLongForOneReplyIsCutToWholeApps) {
    auto store = AppStore::open(":memory:");
    ASSERT_TRUE(store);
    // 300 apps of 5005 bytes each: half again as much as a client takes in one reply.
    const std::string text(1000, 't');
    // The number at the front makes each name different and survives the client's cut to 255
    // bytes, so the last app received can be recognised.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(store->addApp({std::to_string(i) + text.substr(4), text, text, text, text}),
                  AddResult::Added);
    RecommendRequestHandler handler(*store, 1, true, {});
    std::vector<char> reply = ask(handler, netlib::encodeAppListRequest("p", "c"));
    EXPECT_LE(reply.size(), size_t{1} << 20);
    std::vector<app_info> apps;
    ASSERT_TRUE(
        netlib::decodeAppListReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), apps));
    // The 8 bytes are the head and the count. 1048568 / 5005 gives 209 whole apps; a 210th would
    // pass the limit.
    EXPECT_EQ(apps.size(), ((size_t{1} << 20) - 8) / 5005);
    // Apps come back in the order they were added, so the last of 209 is number 208.
    EXPECT_EQ(std::string(apps.back().AppName).substr(0, 3), std::to_string(apps.size() - 1));
}

TEST(RecommendAnswering, SamplesStandInOnlyForAnEmptyList) {
    auto store = AppStore::open(":memory:");
    ASSERT_TRUE(store);
    RecommendRequestHandler handler(*store, 1, false, {{"Sample", "1MB", "d", "p", "u"}});
    // Sends a new request on each call, so the same handler can be asked before and after the
    // store changes.
    auto names = [&]() {
        std::vector<char> reply = ask(handler, netlib::encodeAppListRequest("p", "c"));
        std::vector<app_info> apps;
        EXPECT_TRUE(
            netlib::decodeAppListReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), apps));
        std::vector<std::string> out;
        out.reserve(apps.size());
        for (const app_info& app : apps)
            out.emplace_back(app.AppName);
        return out;
    };
    EXPECT_EQ(names(), std::vector<std::string>{"Sample"});
    // Added after the handler was made: the next answer must come from the store as it is now, and
    // the sample must be gone.
    ASSERT_EQ(store->addApp({"Mine", "", "", "", ""}), AddResult::Added);
    EXPECT_EQ(names(), std::vector<std::string>{"Mine"});
}

TEST(RecommendAnswering, OpenStateIsTheSwitchOrTheDefault) {
    auto store = AppStore::open(":memory:");
    ASSERT_TRUE(store);
    // Set for kAnyVersion, the switch must also apply to the version 1.0 sent below.
    ASSERT_TRUE(store->setSwitch("on.app", kAnyVersion, true));
    struct Case {
        bool defaultOpen;
        const char* package;
        uint8_t expected;
    };
    // The first row shows the switch winning over a closed default. "other" has no switch, so its
    // answer follows the default: 0, then 1.
    const Case cases[] = {{false, "on.app", 1}, {false, "other", 0}, {true, "other", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        RecommendRequestHandler handler(*store, 1, c.defaultOpen, {});
        std::vector<char> reply = ask(handler, netlib::encodeOpenStateRequest(c.package, 1.0f));
        // Neither possible answer is 9, so a match proves that the decoder wrote the value.
        uint8_t open = 9;
        ASSERT_TRUE(
            netlib::decodeOpenStateReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), open));
        EXPECT_EQ(open, c.expected);
    }
}

} // namespace
} // namespace recommendd
