/*
 * Builds the request messages of the rank protocol and reads their bodies back. Most bodies start
 * with a user head of game id, device id and user id, followed by fixed fields or by a run of
 * equal items, and shared templates handle that head while a lambda handles the rest. Encoders
 * return a whole message with its header, but decoders take only the body. Each decoder checks the
 * body size before it reads, as ByteReader is given no length, so a field changed in an encoder
 * also changes the size expected by its decoder.
 */
#include "netlib/RequestCodec.h"

#include "BodyBytes.h"
#include "netlib/TextField.h"

#include <algorithm>
#include <utility>

namespace netlib {
namespace {

// Must write the same fields in the same order as readUserHead. The device id goes out as its
// whole array, which keeps the head at one fixed size.
template <typename Param> void writeUserHead(ByteWriter& out, const Param& param) {
    out.i32(param.nGameID);
    out.bytes(param.szDevID, sizeof param.szDevID);
    out.i32(param.nUserID);
}

template <typename Param> void readUserHead(ByteReader& in, Param& param) {
    param.nGameID = in.i32();
    in.field(param.szDevID);
    param.nUserID = in.i32();
}

std::vector<char> request(std::int32_t cmdId, const ByteWriter& body) {
    return buildMessage(kRankRequestType, cmdId, body.data(), body.size());
}

// A request whose body is the user head and then what `writeRest` writes.
template <typename Param, typename WriteRest>
std::vector<char> userRequest(std::int32_t cmdId, const Param& param, WriteRest writeRest) {
    ByteWriter body;
    writeUserHead(body, param);
    writeRest(body);
    return request(cmdId, body);
}

// A body of exactly `size` bytes: the user head and then what `readRest` reads. Any other size is refused
// and leaves `param` as it was.
template <typename Param, typename ReadRest>
bool decodeUserBody(ByteView body, std::size_t size, Param& param, ReadRest readRest) {
    if (body.size != size) {
        return false;
    }
    ByteReader in(body.data);
    readUserHead(in, param);
    // `readRest` has to use up exactly what is left after the head; nothing checks afterwards
    // where the reader stopped.
    readRest(in);
    return true;
}

// A body of the user head and then whole items of `itemSize` bytes, each read by `readItem`. A body of any
// other length is refused and leaves `param` as it was.
template <typename Param, typename ReadItem>
bool decodeUserList(ByteView body, std::size_t itemSize, Param& param, ReadItem readItem) {
    // The first test must come first, because the subtraction is unsigned and would wrap for a
    // body shorter than the head. A body with the head and no items is accepted.
    if (body.size < kUserHeadSize || (body.size - kUserHeadSize) % itemSize != 0) {
        return false;
    }
    ByteReader in(body.data);
    // Items are gathered in a fresh object, so a list already in the caller's `param` is replaced
    // and not added to.
    Param decoded;
    readUserHead(in, decoded);
    // With a 56-byte head and 24-byte items, a body of 104 bytes gives (104 - 56) / 24 = 2 items.
    const std::size_t count = (body.size - kUserHeadSize) / itemSize;
    for (std::size_t i = 0; i < count; ++i) {
        readItem(in, decoded);
    }
    param = std::move(decoded);
    return true;
}

// The chapter travels packed into one number.
template <typename Param> void writeChapter(ByteWriter& out, const Param& param) {
    out.i32(packChapter(param.nMajor, param.nMinor, param.nSub));
}

template <typename Param> void readChapter(ByteReader& in, Param& param) {
    const SChaptID chapter = unpackChapter(in.i32());
    param.nMajor = chapter.nMajor;
    param.nMinor = chapter.nMinor;
    param.nSub = chapter.nSub;
}

void writeTab(ByteWriter& out, const SPointPerTab& tab) {
    out.i32(tab.nValue);
    out.bytes(tab.szTabKey, sizeof tab.szTabKey);
    out.byte(static_cast<std::uint8_t>(tab.cProp));
    out.bytes(tab.reserved, sizeof tab.reserved);
}

// A key contributes exactly 16 bytes: its text and NUL padding, or its first 16 bytes when longer.
void writeTabKey(ByteWriter& out, const std::string& key) {
    // The limit also keeps the padding count below from wrapping. Key "abc" gives 3 bytes of text
    // and 13 zeros; a 20-byte key gives 16 bytes and no zeros.
    const std::size_t used = std::min(key.size(), kTabKeySize);
    out.bytes(key.data(), used);
    out.zeros(kTabKeySize - used);
}

} // namespace

// Packs a chapter into decimal digits: 2, 3, 4 becomes 2003004. Minor and sub must be from 0 to
// 999 to come back unchanged, since a minor of 1000 reads as one more major. The major part has to
// stay small too: 2147483647 is the largest result before it wraps.
std::int32_t packChapter(std::int32_t major, std::int32_t minor, std::int32_t sub) {
    // Unsigned arithmetic wraps where a signed overflow would be undefined.
    const std::uint32_t packed = static_cast<std::uint32_t>(major) * 1000000u +
                                 static_cast<std::uint32_t>(minor) * 1000u + static_cast<std::uint32_t>(sub);
    return static_cast<std::int32_t>(packed);
}

// Takes the digits apart again: 2003004 / 1000000 = 2, then 3004 / 1000 = 3, and the last three
// digits give 4. Division truncates toward zero, so a negative number gives parts that are
// negative or zero.
SChaptID unpackChapter(std::int32_t packed) {
    SChaptID id;
    id.nMajor = packed / 1000000;
    id.nMinor = (packed % 1000000) / 1000;
    id.nSub = packed % 1000;
    return id;
}

// Sends no user id, as the id is what the reply brings; the shared user head therefore cannot be
// used.
std::vector<char> encodeCreateUserRequest(const SUserCreateParam& param) {
    ByteWriter body;
    body.i32(param.nGameID);
    body.bytes(param.szDevID, sizeof param.szDevID);
    return request(CMD_CREATE_USER, body);
}

std::vector<char> encodeModifyUserNameRequest(const SUserInfo& param) {
    return userRequest(CMD_MODIFY_USER_NAME, param,
                       [&](ByteWriter& body) { body.bytes(param.szUserName, sizeof param.szUserName); });
}

std::vector<char> encodeSetMissionPointsRequest(const SPointSetParam& param) {
    return userRequest(CMD_SET_MISSION_POINTS, param, [&](ByteWriter& body) {
        // Tabs follow each other without a count, and the receiver works out their number from the
        // body length. The reply's codes carry no keys, only one byte per tab.
        for (const SPointPerTab& tab : param.vecTabs) {
            writeTab(body, tab);
        }
    });
}

std::vector<char> encodeSearchUserRankRequest(const SPointSearchRankParam& param) {
    return userRequest(CMD_SEARCH_USER_RANK, param, [&](ByteWriter& body) {
        for (const std::string& key : param.vecTabKeys) {
            // Each key is brought to the same width, so the receiver can split the list by size
            // alone.
            writeTabKey(body, key);
        }
    });
}

std::vector<char> encodeSearchMultiPointsRequest(const SPointSearchNtoMParam& param) {
    return userRequest(CMD_SEARCH_MULTI_POINTS, param, [&](ByteWriter& body) {
        body.i32(param.nFrom);
        body.i32(param.nTo);
        body.bytes(param.szTabKey, sizeof param.szTabKey);
    });
}

std::vector<char> encodeSearchNearByRequest(const SPointSearchNearByParam& param) {
    return userRequest(CMD_SEARCH_USER_NEARBY_POINTS, param, [&](ByteWriter& body) {
        body.i32(param.nCount);
        body.bytes(param.szTabKey, sizeof param.szTabKey);
    });
}

namespace {
// Asking for a gift and confirming it share one body layout; only the command differs, and
// decodeGiftRequest reads the body of either.
std::vector<char> encodeGift(std::int32_t cmdId, const SGiftParam& param) {
    ByteWriter body;
    body.i32(param.nArg0);
    body.i32(param.nArg1);
    body.bytes(param.szGiftSn, sizeof param.szGiftSn);
    return request(cmdId, body);
}
} // namespace

std::vector<char> encodeGiftRequestRequest(const SGiftParam& param) {
    return encodeGift(CMD_GIFT_REQUEST, param);
}

std::vector<char> encodeGiftConfirmRequest(const SGiftParam& param) {
    return encodeGift(CMD_GIFT_CONFIRM, param);
}

std::vector<char> encodeChaptRequestRequest(const SChaptReqParam& param) {
    ByteWriter body;
    body.i32(param.nID);
    writeChapter(body, param);
    body.bytes(param.szData, sizeof param.szData);
    return request(CMD_CHAPT_REQUEST, body);
}

std::vector<char> encodeChaptURLRequest(const SChaptURLParam& param) {
    ByteWriter body;
    body.i32(param.nID);
    writeChapter(body, param);
    return request(CMD_CHAPT_URL, body);
}

std::vector<char> encodeSearchRankOnceRequest(const SRankParam& param) {
    return userRequest(CMD_SEARCH_RANK_ONCE, param, [&](ByteWriter& body) {
        body.i32(param.nValue);
        body.bytes(param.szTabKey, sizeof param.szTabKey);
    });
}

std::vector<char> encodePingRequest() {
    // An empty body: the command in the header is the whole message.
    return request(CMD_PING, ByteWriter());
}

bool decodeCreateUserRequest(ByteView body, SUserCreateParam& param) {
    // 4 bytes of game id and 48 of device id. Adding the 4-byte user id makes the 56-byte head
    // that the sizes below start from.
    if (body.size != 52) {
        return false;
    }
    ByteReader in(body.data);
    param.nGameID = in.i32();
    in.field(param.szDevID);
    return true;
}

bool decodeModifyUserNameRequest(ByteView body, SUserInfo& param) {
    // 88 is the 56-byte user head and 32 bytes of name.
    return decodeUserBody(body, 88, param, [&](ByteReader& in) { in.field(param.szUserName); });
}

bool decodeSetMissionPointsRequest(ByteView body, SPointSetParam& param) {
    // 24 bytes for each tab: a 4-byte value, the key, one byte for cProp and the reserved bytes.
    // The lambda fills `decoded` and not `param`, which stays untouched until the list is
    // complete.
    return decodeUserList(body, 24, param, [](ByteReader& in, SPointSetParam& decoded) {
        SPointPerTab& tab = decoded.vecTabs.emplace_back();
        tab.nValue = in.i32();
        in.field(tab.szTabKey);
        tab.cProp = static_cast<char>(in.i8());
        in.field(tab.reserved);
    });
}

bool decodeSearchUserRankRequest(ByteView body, SPointSearchRankParam& param) {
    return decodeUserList(body, kTabKeySize, param, [](ByteReader& in, SPointSearchRankParam& decoded) {
        char key[kTabKeySize];
        in.field(key);
        // A key that fills its 16 bytes has no closing NUL, so the array must not be handed on as
        // a plain C string.
        decoded.vecTabKeys.push_back(getText(key));
    });
}

bool decodeSearchMultiPointsRequest(ByteView body, SPointSearchNtoMParam& param) {
    // 80 is the 56-byte user head, two 4-byte bounds and a 16-byte key.
    return decodeUserBody(body, 80, param, [&](ByteReader& in) {
        param.nFrom = in.i32();
        param.nTo = in.i32();
        in.field(param.szTabKey);
    });
}

bool decodeSearchNearByRequest(ByteView body, SPointSearchNearByParam& param) {
    // 76 is the 56-byte user head, a 4-byte count and a 16-byte key.
    return decodeUserBody(body, 76, param, [&](ByteReader& in) {
        param.nCount = in.i32();
        in.field(param.szTabKey);
    });
}

bool decodeGiftRequest(ByteView body, SGiftParam& param) {
    // Two 4-byte numbers and 16 bytes of gift serial text.
    if (body.size != 24) {
        return false;
    }
    ByteReader in(body.data);
    param.nArg0 = in.i32();
    param.nArg1 = in.i32();
    in.field(param.szGiftSn);
    return true;
}

bool decodeChaptRequestRequest(ByteView body, SChaptReqParam& param) {
    if (body.size != kChaptRequestSize) {
        return false;
    }
    ByteReader in(body.data);
    param.nID = in.i32();
    // Unpacks the single chapter number into the three fields, so it takes up 4 bytes of the body
    // and not 12.
    readChapter(in, param);
    in.field(param.szData);
    return true;
}

bool decodeChaptURLRequest(ByteView body, SChaptURLParam& param) {
    if (body.size != kChaptURLRequestSize) {
        return false;
    }
    ByteReader in(body.data);
    param.nID = in.i32();
    readChapter(in, param);
    return true;
}

bool decodeSearchRankOnceRequest(ByteView body, SRankParam& param) {
    return decodeUserBody(body, 76, param, [&](ByteReader& in) {
        param.nValue = in.i32();
        in.field(param.szTabKey);
    });
}

} // namespace netlib
