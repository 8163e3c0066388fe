#include "netlib/RequestCodec.h"

#include "BodyBytes.h"
#include "netlib/TextField.h"

#include <algorithm>
#include <utility>

namespace netlib {
namespace {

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

void writeTab(ByteWriter& out, const SPointPerTab& tab) {
    out.i32(tab.nValue);
    out.bytes(tab.szTabKey, sizeof tab.szTabKey);
    out.byte(static_cast<std::uint8_t>(tab.cProp));
    out.bytes(tab.reserved, sizeof tab.reserved);
}

// A key contributes exactly 16 bytes: its text and NUL padding, or its first 16 bytes when longer.
void writeTabKey(ByteWriter& out, const std::string& key) {
    const std::size_t used = std::min(key.size(), kTabKeySize);
    out.bytes(key.data(), used);
    out.zeros(kTabKeySize - used);
}

} // namespace

std::int32_t packChapter(std::int32_t major, std::int32_t minor, std::int32_t sub) {
    // Unsigned arithmetic wraps where a signed overflow would be undefined.
    const std::uint32_t packed = static_cast<std::uint32_t>(major) * 1000000u +
                                 static_cast<std::uint32_t>(minor) * 1000u + static_cast<std::uint32_t>(sub);
    return static_cast<std::int32_t>(packed);
}

SChaptID unpackChapter(std::int32_t packed) {
    SChaptID id;
    id.nMajor = packed / 1000000;
    id.nMinor = (packed % 1000000) / 1000;
    id.nSub = packed % 1000;
    return id;
}

std::vector<char> encodeCreateUserRequest(const SUserCreateParam& param) {
    ByteWriter body;
    body.i32(param.nGameID);
    body.bytes(param.szDevID, sizeof param.szDevID);
    return request(CMD_CREATE_USER, body);
}

std::vector<char> encodeModifyUserNameRequest(const SUserInfo& param) {
    ByteWriter body;
    writeUserHead(body, param);
    body.bytes(param.szUserName, sizeof param.szUserName);
    return request(CMD_MODIFY_USER_NAME, body);
}

std::vector<char> encodeSetMissionPointsRequest(const SPointSetParam& param) {
    ByteWriter body;
    writeUserHead(body, param);
    for (const SPointPerTab& tab : param.vecTabs) {
        writeTab(body, tab);
    }
    return request(CMD_SET_MISSION_POINTS, body);
}

std::vector<char> encodeSearchUserRankRequest(const SPointSearchRankParam& param) {
    ByteWriter body;
    writeUserHead(body, param);
    for (const std::string& key : param.vecTabKeys) {
        writeTabKey(body, key);
    }
    return request(CMD_SEARCH_USER_RANK, body);
}

std::vector<char> encodeSearchMultiPointsRequest(const SPointSearchNtoMParam& param) {
    ByteWriter body;
    writeUserHead(body, param);
    body.i32(param.nFrom);
    body.i32(param.nTo);
    body.bytes(param.szTabKey, sizeof param.szTabKey);
    return request(CMD_SEARCH_MULTI_POINTS, body);
}

std::vector<char> encodeSearchNearByRequest(const SPointSearchNearByParam& param) {
    ByteWriter body;
    writeUserHead(body, param);
    body.i32(param.nCount);
    body.bytes(param.szTabKey, sizeof param.szTabKey);
    return request(CMD_SEARCH_USER_NEARBY_POINTS, body);
}

namespace {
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
    body.i32(packChapter(param.nMajor, param.nMinor, param.nSub));
    body.bytes(param.szData, sizeof param.szData);
    return request(CMD_CHAPT_REQUEST, body);
}

std::vector<char> encodeChaptURLRequest(const SChaptURLParam& param) {
    ByteWriter body;
    body.i32(param.nID);
    body.i32(packChapter(param.nMajor, param.nMinor, param.nSub));
    return request(CMD_CHAPT_URL, body);
}

std::vector<char> encodeSearchRankOnceRequest(const SRankParam& param) {
    ByteWriter body;
    writeUserHead(body, param);
    body.i32(param.nValue);
    body.bytes(param.szTabKey, sizeof param.szTabKey);
    return request(CMD_SEARCH_RANK_ONCE, body);
}

bool decodeCreateUserRequest(ByteView body, SUserCreateParam& param) {
    if (body.size != 52) {
        return false;
    }
    ByteReader in(body.data);
    param.nGameID = in.i32();
    in.field(param.szDevID);
    return true;
}

bool decodeModifyUserNameRequest(ByteView body, SUserInfo& param) {
    if (body.size != 88) {
        return false;
    }
    ByteReader in(body.data);
    readUserHead(in, param);
    in.field(param.szUserName);
    return true;
}

bool decodeSetMissionPointsRequest(ByteView body, SPointSetParam& param) {
    if (body.size < kUserHeadSize || (body.size - kUserHeadSize) % 24 != 0) {
        return false;
    }
    ByteReader in(body.data);
    SPointSetParam decoded;
    readUserHead(in, decoded);
    decoded.vecTabs.resize((body.size - kUserHeadSize) / 24);
    for (SPointPerTab& tab : decoded.vecTabs) {
        tab.nValue = in.i32();
        in.field(tab.szTabKey);
        tab.cProp = static_cast<char>(in.i8());
        in.field(tab.reserved);
    }
    param = std::move(decoded);
    return true;
}

bool decodeSearchUserRankRequest(ByteView body, SPointSearchRankParam& param) {
    if (body.size < kUserHeadSize || (body.size - kUserHeadSize) % kTabKeySize != 0) {
        return false;
    }
    ByteReader in(body.data);
    SPointSearchRankParam decoded;
    readUserHead(in, decoded);
    const std::size_t count = (body.size - kUserHeadSize) / kTabKeySize;
    for (std::size_t i = 0; i < count; ++i) {
        char key[kTabKeySize];
        in.field(key);
        decoded.vecTabKeys.push_back(getText(key));
    }
    param = std::move(decoded);
    return true;
}

bool decodeSearchMultiPointsRequest(ByteView body, SPointSearchNtoMParam& param) {
    if (body.size != 80) {
        return false;
    }
    ByteReader in(body.data);
    readUserHead(in, param);
    param.nFrom = in.i32();
    param.nTo = in.i32();
    in.field(param.szTabKey);
    return true;
}

bool decodeSearchNearByRequest(ByteView body, SPointSearchNearByParam& param) {
    if (body.size != 76) {
        return false;
    }
    ByteReader in(body.data);
    readUserHead(in, param);
    param.nCount = in.i32();
    in.field(param.szTabKey);
    return true;
}

bool decodeGiftRequest(ByteView body, SGiftParam& param) {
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
    const SChaptID chapter = unpackChapter(in.i32());
    param.nMajor = chapter.nMajor;
    param.nMinor = chapter.nMinor;
    param.nSub = chapter.nSub;
    in.field(param.szData);
    return true;
}

bool decodeChaptURLRequest(ByteView body, SChaptURLParam& param) {
    if (body.size != kChaptURLRequestSize) {
        return false;
    }
    ByteReader in(body.data);
    param.nID = in.i32();
    const SChaptID chapter = unpackChapter(in.i32());
    param.nMajor = chapter.nMajor;
    param.nMinor = chapter.nMinor;
    param.nSub = chapter.nSub;
    return true;
}

bool decodeSearchRankOnceRequest(ByteView body, SRankParam& param) {
    if (body.size != 76) {
        return false;
    }
    ByteReader in(body.data);
    readUserHead(in, param);
    param.nValue = in.i32();
    in.field(param.szTabKey);
    return true;
}

} // namespace netlib
