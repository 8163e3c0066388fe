// Both sides' decoders against many random and mutated byte strings: nothing may crash, leak or read
// out of bounds (the sanitizer build shows the last two), and what they accept must be well-formed.
#include "netlib/RecommendCodec.h"
#include "netlib/WireBytes.h"
#include "recommend/RecommendRequestHandler.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes asBytes(const std::vector<char>& message) {
    return Bytes(message.begin(), message.end());
}

std::vector<Bytes> seeds() {
    return {asBytes(netlib::encodeOpenStateRequest("com.zelmora.game", 1.25f)),
            asBytes(netlib::encodeAppListRequest("com.zelmora.game", "desktop")),
            asBytes(netlib::encodeOpenStateReply(1)),
            asBytes(netlib::encodeAppListReply(
                {{"A", "1MB", "d", "http://p", "http://u"}, {std::string(300, 'x'), "", "", "", ""}}))};
}

std::uint8_t randomByte() {
    return static_cast<std::uint8_t>(lrand48());
}

Bytes mutate(Bytes message) {
    const std::int32_t interesting[] = {0, 1, 2, 3, -1, 0x7FFFFFFF, INT32_MIN, 1000000};
    for (int e = 1 + static_cast<int>(lrand48() % 4); e > 0; --e) {
        switch (lrand48() % 5) {
        case 0:
            if (!message.empty())
                message[static_cast<std::size_t>(lrand48()) % message.size()] = randomByte();
            break;
        case 1:
            message.resize(message.empty() ? 0 : static_cast<std::size_t>(lrand48()) % message.size());
            break;
        case 2:
            for (int i = lrand48() % 12; i > 0; --i)
                message.push_back(randomByte());
            break;
        case 3: // NUL bytes removed: strings run into each other and off the end
            for (auto& byte : message)
                if (byte == 0 && lrand48() % 2 == 0)
                    byte = 'z';
            break;
        default:
            if (message.size() >= 8)
                netlib::putI32(message.data() + 4, interesting[lrand48() % 8]);
            break;
        }
    }
    return message;
}

void decodeEverything(const Bytes& bytes, recommendd::RecommendRequestHandler& handler) {
    // An exact-size copy, so that the sanitizer sees any read past the end.
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size() + 1]);
    if (!bytes.empty())
        std::memcpy(exact.get(), bytes.data(), bytes.size());
    const std::uint8_t* data = bytes.empty() ? nullptr : exact.get();

    std::uint8_t open = 0;
    netlib::decodeOpenStateReply(data, bytes.size(), open);
    std::vector<app_info> apps;
    if (netlib::decodeAppListReply(data, bytes.size(), apps)) {
        // Every entry holds at least its five NULs, and every field ends inside itself.
        ASSERT_LE(apps.size() * 5, bytes.size());
        for (const app_info& app : apps) {
            ASSERT_NE(std::memchr(app.AppName, 0, sizeof app.AppName), nullptr);
            ASSERT_NE(std::memchr(app.AppSize, 0, sizeof app.AppSize), nullptr);
            ASSERT_NE(std::memchr(app.AppUrl, 0, sizeof app.AppUrl), nullptr);
        }
    }
    SOpenAppParam openParam;
    SAppListParam listParam;
    netlib::decodeOpenStateRequest(data, bytes.size(), openParam);
    netlib::decodeAppListRequest(data, bytes.size(), listParam);
    std::vector<char> reply;
    std::string why;
    if (handler.answer(data, bytes.size(), reply, why)) {
        // Whatever the server accepts it answers with one of its two answers.
        ASSERT_GE(reply.size(), 5u);
        const std::uint16_t code = netlib::getU16(reinterpret_cast<const std::uint8_t*>(reply.data()) + 2);
        ASSERT_TRUE(code == netlib::kOpenStateReplyCode || code == netlib::kAppListReplyCode);
    } else {
        ASSERT_FALSE(why.empty());
    }
}

TEST(RecommendDecoders, SurviveRandomAndMutatedMessages) {
    srand48(20261223);
    auto store = recommendd::AppStore::open(":memory:");
    ASSERT_TRUE(store);
    recommendd::RecommendRequestHandler handler(*store, 0x6B3C29D1u, true, {{"S", "1", "d", "p", "u"}});
    const std::vector<Bytes> base = seeds();
    for (const Bytes& seed : base) {
        decodeEverything(seed, handler);
        for (int round = 0; round < 3000; ++round)
            decodeEverything(mutate(seed), handler);
    }
    for (int round = 0; round < 3000; ++round) {
        Bytes noise(static_cast<std::size_t>(lrand48() % 200));
        for (auto& byte : noise)
            byte = randomByte();
        if (noise.size() >= 2 && lrand48() % 2 == 0) {
            noise[0] = 0; // a valid-looking head reaches the command checks
            noise[1] = 1;
        }
        decodeEverything(noise, handler);
    }
}

} // namespace
