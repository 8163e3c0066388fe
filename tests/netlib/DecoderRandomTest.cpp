// The reply decoders against many random and mutated byte strings: nothing may crash, leak or read out
// of bounds (run under the sanitizers to see the last two).
#include "fuzz/DecodeAnyReply.h"
#include "netlib/ReplyCodec.h"
#include "netlib/WireBytes.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes asBytes(const std::vector<char>& message) {
    return Bytes(message.begin(), message.end());
}

// Well-formed replies of every command: mutating them reaches past the header checks.
std::vector<Bytes> seeds() {
    SChaptURLResult urls;
    urls.strUrl1 = "http://x";
    urls.strUrl2 = "y";
    SPointSearchNtoMResult row;
    row.nRank = 1;
    return {asBytes(netlib::encodeCreateUserReply(42)),
            asBytes(netlib::encodeResultCodeReply(CMD_MODIFY_USER_NAME, 3)),
            asBytes(netlib::encodeSetMissionPointsReply({ERR_SUCCESS, ERR_SUCCESS, ERR_SUCCESS})),
            asBytes(netlib::encodeSearchRankOnceReply({1, 2, 3})),
            asBytes(netlib::encodeSearchUserRankReply({{1, 2, 3, 4}, {5, 6, 7, 8}})),
            asBytes(netlib::encodeRowsReply(CMD_SEARCH_MULTI_POINTS, {row, row})),
            asBytes(netlib::encodeRowsReply(CMD_SEARCH_USER_NEARBY_POINTS, {row})),
            asBytes(netlib::encodeGiftRequestReply(0, "content", 7)),
            asBytes(netlib::encodeResultCodeReply(CMD_GIFT_CONFIRM, 0)),
            asBytes(netlib::encodeChaptRequestReply({{1, 2, 3}, {4, 5, 6}})),
            asBytes(netlib::encodeChaptURLReply(urls))};
}

std::uint8_t randomByte() {
    return static_cast<std::uint8_t>(lrand48());
}

// Small and boundary integers are the interesting ones for length fields.
std::int32_t interestingInt() {
    const std::int32_t values[] = {0,  1,  3,  4,  7,          8,         12,        16,
                                   20, 44, -1, -8, 0x7FFFFFFF, INT32_MIN, 0x40000000};
    return lrand48() % 2 == 0 ? values[lrand48() % 15] : static_cast<std::int32_t>(lrand48() % 256);
}

Bytes mutate(Bytes message) {
    const int edits = 1 + static_cast<int>(lrand48() % 4);
    for (int e = 0; e < edits; ++e) {
        switch (lrand48() % 5) {
        case 0: // flip a byte
            if (!message.empty()) {
                message[static_cast<std::size_t>(lrand48()) % message.size()] = randomByte();
            }
            break;
        case 1: // cut the end
            message.resize(message.empty() ? 0 : static_cast<std::size_t>(lrand48()) % message.size());
            break;
        case 2: // grow with junk
            for (int i = lrand48() % 12; i > 0; --i) {
                message.push_back(randomByte());
            }
            break;
        default: // overwrite an aligned integer (a length or a count) with an interesting value
            if (message.size() >= 4) {
                const std::size_t at = static_cast<std::size_t>(lrand48()) % (message.size() / 4) * 4;
                netlib::putI32(message.data() + at, interestingInt());
            }
            break;
        }
    }
    return message;
}

TEST(ReplyDecoders, SurviveRandomAndMutatedReplies) {
    srand48(20261223);
    const std::vector<Bytes> base = seeds();
    for (const Bytes& seed : base) {
        netlib_test::decodeAnyReply(seed.data(), seed.size());
    }
    for (int round = 0; round < 100000; ++round) {
        Bytes input;
        if (round % 4 == 0) {
            input.resize(static_cast<std::size_t>(lrand48() % 96));
            for (std::uint8_t& byte : input) {
                byte = randomByte();
            }
        } else {
            input = mutate(base[static_cast<std::size_t>(lrand48()) % base.size()]);
        }
        netlib_test::decodeAnyReply(input.data(), input.size());
    }
    netlib_test::decodeAnyReply(nullptr, 0);
}

} // namespace
