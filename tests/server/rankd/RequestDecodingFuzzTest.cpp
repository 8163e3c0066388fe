// A bounded randomised run over the request decoding: mutated well-formed requests and plain noise.
// The same check runs under libFuzzer (fuzz/RequestFuzzMain.cpp) when the compiler is clang.
#include "fuzz/RequestFuzz.h"
#include "netlib/WireBytes.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace rankd::testing {
namespace {

int32_t interestingInt() {
    static const int32_t values[] = {0,   1,   -1,        2,         7,      11, 12, 99,
                                     100, 101, INT32_MAX, INT32_MIN, 0x1001, 56, 80};
    return values[lrand48() % (sizeof values / sizeof values[0])];
}

void mutate(std::vector<uint8_t>& message) {
    int edits = 1 + static_cast<int>(lrand48() % 4);
    for (int e = 0; e < edits; ++e) {
        switch (lrand48() % 6) {
        case 0: // flip a byte
            if (!message.empty())
                message[static_cast<size_t>(lrand48()) % message.size()] ^=
                    static_cast<uint8_t>(1 + lrand48() % 255);
            break;
        case 1: // cut the end off
            message.resize(static_cast<size_t>(lrand48()) % (message.size() + 1));
            break;
        case 2: // add noise at the end
            for (long n = lrand48() % 40; n > 0; --n)
                message.push_back(static_cast<uint8_t>(lrand48()));
            break;
        case 3: // an interesting integer at a word boundary (header fields, counts, ranks, user ids)
            if (message.size() >= 4) {
                size_t at = 4 * (static_cast<size_t>(lrand48()) % (message.size() / 4));
                netlib::putI32(message.data() + at, interestingInt());
            }
            break;
        case 4: // keep the header's length honest after the other edits
            if (message.size() >= 12)
                netlib::putI32(message.data() + 8, static_cast<int32_t>(message.size() - 12));
            break;
        default: // a text field without its terminator
            if (message.size() > 20)
                for (size_t i = 16; i < message.size() && i < 80; ++i)
                    message[i] = message[i] == 0 ? 'z' : message[i];
            break;
        }
    }
}

TEST(RequestDecodingFuzz, MutatedRequestsAreAnsweredProperlyOrRefused) {
    srand48(1234);
    RequestFuzzer fuzzer;
    for (const auto& sample : fuzzer.samples())
        ASSERT_EQ(fuzzer.feed(sample.data(), sample.size()), "");
    for (int i = 0; i < 20000; ++i) {
        std::vector<uint8_t> message =
            fuzzer.samples()[static_cast<size_t>(lrand48()) % fuzzer.samples().size()];
        mutate(message);
        ASSERT_EQ(fuzzer.feed(message.data(), message.size()), "") << "iteration " << i;
    }
    EXPECT_GT(fuzzer.answered(), 6000); // the mutations reach the commands, not only the header checks
}

TEST(RequestDecodingFuzz, NoiseIsRefused) {
    srand48(4321);
    RequestFuzzer fuzzer;
    for (int i = 0; i < 4000; ++i) {
        std::vector<uint8_t> message(static_cast<size_t>(lrand48() % 200));
        for (uint8_t& byte : message)
            byte = static_cast<uint8_t>(lrand48());
        if (message.size() >= 12 && lrand48() % 2) {
            // A plausible header over noise reaches the body decoders.
            netlib::putU16(message.data() + 2, 1);
            netlib::putI32(message.data() + 4, static_cast<int32_t>(lrand48() % 13));
            netlib::putI32(message.data() + 8, static_cast<int32_t>(message.size() - 12));
        }
        ASSERT_EQ(fuzzer.feed(message.data(), message.size()), "") << "iteration " << i;
    }
}

} // namespace
} // namespace rankd::testing
