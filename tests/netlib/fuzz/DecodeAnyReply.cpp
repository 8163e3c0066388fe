#include "DecodeAnyReply.h"

#include "netlib/ReplyCodec.h"

#include <cstring>
#include <memory>

namespace netlib_test {

void decodeAnyReply(const std::uint8_t* data, std::size_t size) {
    // An exact-size heap copy, as the transport hands a reply over, so that the sanitizers see any read
    // beyond its end.
    const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size]);
    if (size > 0) {
        std::memcpy(copy.get(), data, size);
    }
    const std::uint8_t* reply = copy.get();
    // The counts the requests would have carried: a small one taken from the data, so that exact-size
    // bodies are reachable too.
    const std::size_t count = size > 0 ? data[size - 1] % 8 : 1;
    std::vector<eErrCode> codes;
    std::vector<SPointSearchRankResult> ranks;
    std::vector<SPointSearchNtoMResult> rows;
    std::vector<SChaptID> ids;
    SRankResult once;
    SGiftReply gift;
    SChaptURLResult urls;
    netlib::decodeCreateUserReply(reply, size);
    netlib::decodeResultCodeReply(reply, size, CMD_MODIFY_USER_NAME);
    netlib::decodeResultCodeReply(reply, size, CMD_GIFT_CONFIRM);
    netlib::decodeSetMissionPointsReply(reply, size, count, codes);
    netlib::decodeSearchRankOnceReply(reply, size, once);
    netlib::decodeSearchUserRankReply(reply, size, count, ranks);
    netlib::decodeRowsReply(reply, size, CMD_SEARCH_MULTI_POINTS, rows);
    netlib::decodeRowsReply(reply, size, CMD_SEARCH_USER_NEARBY_POINTS, rows);
    netlib::decodeGiftRequestReply(reply, size, gift);
    netlib::decodeChaptRequestReply(reply, size, ids);
    netlib::decodeChaptURLReply(reply, size, urls);
    for (const SPointSearchNtoMResult& row : rows) {
        // The names must be usable as text.
        if (std::memchr(row.szUserName, 0, sizeof row.szUserName) == nullptr) {
            __builtin_trap();
        }
    }
    if (gift.pData != nullptr && gift.nSize > 0) {
        volatile char last = gift.pData[static_cast<std::size_t>(gift.nSize) - 1];
        (void)last;
    }
}

} // namespace netlib_test
