/*
 * Turns rank results into reply messages and reads them back. Encoders collect a body in a
 * ByteWriter and pass it to one helper that adds the type and command; decoders first have type
 * and command checked, then test the body size, because ByteReader is given a pointer and no
 * length. Several decoders take a 1-byte body as the server's result code in place of data.
 * Replies that do not fit give ERR_CLIENT_FAILED, or 0 when a user is created. Lists passed in are
 * appended to, not cleared.
 */
#include "netlib/ReplyCodec.h"

#include "BodyBytes.h"
#include "netlib/RequestCodec.h"

#include <cstring>
#include <utility>

namespace netlib {
namespace {

std::vector<char> reply(std::int32_t cmdId, const ByteWriter& body) {
    return buildMessage(kRankReplyType, cmdId, body.data(), body.size());
}

// The body of a reply to cmdId, or false when the reply is not one.
bool replyBody(const std::uint8_t* message, std::size_t length, std::int32_t cmdId, ByteView& body) {
    SProtoData header;
    if (!splitMessage(message, length, header, body)) {
        return false;
    }
    // Checking the command as well as the type keeps a reply to another command from being read
    // with the wrong layout.
    return header.wMsgType == kRankReplyType && header.nCmdID == cmdId;
}

// The server's own result code of a 1-byte body, passed through as a signed value.
int resultCode(const ByteView& body) {
    // The narrow signed cast comes first so that byte 0xFF gives -1 and not 255. The body must
    // hold at least one byte, which callers check by its size.
    return static_cast<std::int8_t>(body.data[0]);
}

// Writes one row as the 44 bytes that decodeRowsReply counts on; a change to a field's size or
// order has to be made in both places.
void writeRow(ByteWriter& out, const SPointSearchNtoMResult& row) {
    out.i32(row.nRank);
    out.i32(row.nValue);
    out.bytes(row.szUserName, sizeof row.szUserName);
    out.byte(static_cast<std::uint8_t>(row.cSelf));
    out.bytes(row.reserved, sizeof row.reserved);
}

// The text of a ChaptURL reply: it must end with a NUL byte within its length.
bool urlText(const std::uint8_t* at, std::size_t size, std::string& text) {
    // A zero size is refused without a search, so even an empty text needs its one NUL byte.
    const void* nul = size > 0 ? std::memchr(at, 0, size) : nullptr;
    if (nul == nullptr) {
        return false;
    }
    // The text stops at the first NUL; bytes between it and the stated length are skipped by the
    // caller, which advances by the length.
    text.assign(reinterpret_cast<const char*>(at), static_cast<const std::uint8_t*>(nul) - at);
    return true;
}

} // namespace

std::vector<char> encodeResultCodeReply(std::int32_t cmdId, int code) {
    ByteWriter body;
    // Only the low byte travels, so codes from -128 to 127 survive the round trip: -3 goes out as
    // 253 and is read back as -3.
    body.byte(static_cast<std::uint8_t>(code));
    return reply(cmdId, body);
}

std::vector<char> encodeCreateUserReply(std::int32_t userId) {
    ByteWriter body;
    body.i32(userId);
    return reply(CMD_CREATE_USER, body);
}

std::vector<char> encodeSetMissionPointsReply(const std::vector<eErrCode>& codes) {
    ByteWriter body;
    // One byte for each code and no count: the receiver compares the body size with the number of
    // tabs it sent.
    for (eErrCode code : codes) {
        body.byte(static_cast<std::uint8_t>(code));
    }
    return reply(CMD_SET_MISSION_POINTS, body);
}

std::vector<char> encodeSearchUserRankReply(const std::vector<SPointSearchRankResult>& results) {
    ByteWriter body;
    for (const SPointSearchRankResult& result : results) {
        body.i32(result.value0);
        body.i32(result.value1);
        body.i32(result.value2);
        body.i32(result.value3);
    }
    return reply(CMD_SEARCH_USER_RANK, body);
}

std::vector<char> encodeRowsReply(std::int32_t cmdId, const std::vector<SPointSearchNtoMResult>& rows) {
    ByteWriter body;
    for (const SPointSearchNtoMResult& row : rows) {
        writeRow(body, row);
    }
    return reply(cmdId, body);
}

std::vector<char> encodeGiftRequestReply(std::int32_t code, const char* content, std::int32_t size) {
    ByteWriter body;
    body.i32(code);
    body.i32(size);
    if (content != nullptr && size > 0) {
        body.bytes(content, static_cast<std::size_t>(size));
    }
    return reply(CMD_GIFT_REQUEST, body);
}

std::vector<char> encodeChaptRequestReply(const std::vector<SChaptID>& ids) {
    ByteWriter body;
    body.i32(static_cast<std::int32_t>(ids.size()));
    for (const SChaptID& id : ids) {
        // Each chapter becomes one 4-byte number, so two ids make a body of 4 + 8 = 12 bytes.
        body.i32(packChapter(id.nMajor, id.nMinor, id.nSub));
    }
    return reply(CMD_CHAPT_REQUEST, body);
}

std::vector<char> encodeChaptURLReply(const SChaptURLResult& result) {
    ByteWriter body;
    body.i32(result.bFlag ? 1 : 0);
    body.i32(result.nValue);
    // All three lengths come before the first text, and each counts the closing NUL. Texts "ab",
    // "" and "c" give lengths 3, 1 and 2.
    for (const std::string* text : {&result.strUrl1, &result.strUrl2, &result.strUrl3}) {
        body.i32(static_cast<std::int32_t>(text->size() + 1));
    }
    for (const std::string* text : {&result.strUrl1, &result.strUrl2, &result.strUrl3}) {
        body.bytes(text->c_str(), text->size() + 1);
    }
    return reply(CMD_CHAPT_URL, body);
}

std::vector<char> encodeSearchRankOnceReply(const SRankResult& result) {
    ByteWriter body;
    body.i32(result.c0);
    body.i32(result.c1);
    body.i32(result.c2);
    return reply(CMD_SEARCH_RANK_ONCE, body);
}

// Returns the new user id, or 0 for a reply that is not exactly one 4-byte number. A 1-byte result
// code also ends up as 0, so the reason for a refusal is not passed on.
int decodeCreateUserReply(const std::uint8_t* message, std::size_t length) {
    ByteView body;
    if (!replyBody(message, length, CMD_CREATE_USER, body) || body.size != 4) {
        return 0;
    }
    return getI32(body.data);
}

int decodeResultCodeReply(const std::uint8_t* message, std::size_t length, std::int32_t cmdId) {
    ByteView body;
    if (!replyBody(message, length, cmdId, body) || body.size != 1) {
        return ERR_CLIENT_FAILED;
    }
    return resultCode(body);
}

int decodeSetMissionPointsReply(const std::uint8_t* message, std::size_t length, std::size_t tabCount,
                                std::vector<eErrCode>& codes) {
    ByteView body;
    // A size other than one byte per tab is refused, so a lone result code answering three tabs
    // gives ERR_CLIENT_FAILED.
    if (!replyBody(message, length, CMD_SET_MISSION_POINTS, body) || body.size != tabCount) {
        return ERR_CLIENT_FAILED;
    }
    for (std::size_t i = 0; i < body.size; ++i) {
        // Through a signed byte first, as in resultCode, so that negative codes keep their sign.
        codes.push_back(static_cast<eErrCode>(static_cast<std::int8_t>(body.data[i])));
    }
    return ERR_SUCCESS;
}

int decodeSearchUserRankReply(const std::uint8_t* message, std::size_t length, std::size_t keyCount,
                              std::vector<SPointSearchRankResult>& results) {
    ByteView body;
    if (!replyBody(message, length, CMD_SEARCH_USER_RANK, body)) {
        return ERR_CLIENT_FAILED;
    }
    // Data here comes in multiples of 16 bytes, so a 1-byte body can only be a result code.
    if (body.size == 1) {
        return resultCode(body);
    }
    // Each key asked for must have its four numbers; with 3 keys only a body of 48 bytes passes.
    if (body.size != 16 * keyCount) {
        return ERR_CLIENT_FAILED;
    }
    ByteReader in(body.data);
    for (std::size_t i = 0; i < keyCount; ++i) {
        SPointSearchRankResult result;
        result.value0 = in.i32();
        result.value1 = in.i32();
        result.value2 = in.i32();
        result.value3 = in.i32();
        results.push_back(result);
    }
    return ERR_SUCCESS;
}

int decodeRowsReply(const std::uint8_t* message, std::size_t length, std::int32_t cmdId,
                    std::vector<SPointSearchNtoMResult>& rows) {
    ByteView body;
    if (!replyBody(message, length, cmdId, body)) {
        return ERR_CLIENT_FAILED;
    }
    if (body.size == 1) {
        return resultCode(body);
    }
    // An empty body passes and means success with no rows, while 88 bytes give two rows and 90 are
    // refused.
    if (body.size % 44 != 0) {
        return ERR_CLIENT_FAILED;
    }
    ByteReader in(body.data);
    for (std::size_t i = 0; i < body.size / 44; ++i) {
        SPointSearchNtoMResult row;
        row.nRank = in.i32();
        row.nValue = in.i32();
        in.field(row.szUserName);
        row.cSelf = static_cast<char>(in.i8());
        in.field(row.reserved);
        // The name is shown as text: keep it terminated within its field whatever the server sent.
        row.szUserName[sizeof row.szUserName - 1] = '\0';
        rows.push_back(row);
    }
    return ERR_SUCCESS;
}

// Reads the gift code and its content. ERR_SUCCESS says only that the reply was well formed; the
// server's own verdict is in gift.nCode. For a 1-byte body the code is both stored and returned,
// and any earlier content is released.
int decodeGiftRequestReply(const std::uint8_t* message, std::size_t length, SGiftReply& gift) {
    ByteView body;
    if (!replyBody(message, length, CMD_GIFT_REQUEST, body)) {
        return ERR_CLIENT_FAILED;
    }
    if (body.size == 1) {
        gift.nCode = resultCode(body);
        gift.nSize = 0;
        gift.pData.reset();
        return gift.nCode;
    }
    if (body.size < kGiftHeadSize) {
        return ERR_CLIENT_FAILED;
    }
    ByteReader in(body.data);
    const std::int32_t code = in.i32();
    const std::int32_t size = in.i32();
    // The subtraction cannot wrap because the head size was checked above. Content shorter than
    // the rest of the body is accepted, and the extra bytes are ignored.
    if (size < 0 || static_cast<std::size_t>(size) > body.size - kGiftHeadSize) {
        return ERR_CLIENT_FAILED;
    }
    std::unique_ptr<char[]> content;
    if (size > 0) {
        content = std::make_unique<char[]>(static_cast<std::size_t>(size));
        std::memcpy(content.get(), in.position(), static_cast<std::size_t>(size));
    }
    // `gift` is changed only after the checks and the copy, so a malformed reply leaves it as it
    // was. With a size of 0, pData becomes null.
    gift.nCode = code;
    gift.nSize = size;
    gift.pData = std::move(content);
    return ERR_SUCCESS;
}

int decodeChaptRequestReply(const std::uint8_t* message, std::size_t length, std::vector<SChaptID>& ids) {
    ByteView body;
    // The count word must be there, and a negative count is as malformed as one too large.
    if (!replyBody(message, length, CMD_CHAPT_REQUEST, body) || body.size < 4 || body.size % 4 != 0) {
        return ERR_CLIENT_FAILED;
    }
    ByteReader in(body.data);
    const std::int32_t count = in.i32();
    // Computed in 64 bits, since four times a count of 0x40000000 would wrap to 0 in 32 bits and
    // pass. A 12-byte body holds at most two ids; a smaller count is accepted and the rest
    // ignored.
    if (count < 0 || 4 + 4 * static_cast<std::uint64_t>(count) > body.size) {
        return ERR_CLIENT_FAILED;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        ids.push_back(unpackChapter(in.i32()));
    }
    return ERR_SUCCESS;
}

int decodeChaptURLReply(const std::uint8_t* message, std::size_t length, SChaptURLResult& result) {
    ByteView body;
    if (!replyBody(message, length, CMD_CHAPT_URL, body) || body.size < kChaptURLHeadSize) {
        return ERR_CLIENT_FAILED;
    }
    ByteReader in(body.data);
    const std::int32_t flag = in.i32();
    const std::int32_t value = in.i32();
    // Held in 64 bits so that the sum of three large lengths cannot overflow.
    std::int64_t sizes[3];
    for (std::int64_t& size : sizes) {
        size = in.i32();
        if (size < 0) {
            return ERR_CLIENT_FAILED;
        }
    }
    // The lengths must account for the body exactly, which keeps the reads below inside it. With
    // lengths 3, 1 and 2 after the five 4-byte head words, the body has to be 26 bytes.
    if (sizes[0] + sizes[1] + sizes[2] + static_cast<std::int64_t>(kChaptURLHeadSize) !=
        static_cast<std::int64_t>(body.size)) {
        return ERR_CLIENT_FAILED;
    }
    std::string texts[3];
    const std::uint8_t* at = in.position();
    for (int i = 0; i < 3; ++i) {
        if (!urlText(at, static_cast<std::size_t>(sizes[i]), texts[i])) {
            return ERR_CLIENT_FAILED;
        }
        at += sizes[i];
    }
    // Reached only when all three texts were found, so a refused reply changes no part of
    // `result`.
    result.bFlag = flag != 0;
    result.nValue = value;
    result.strUrl1 = std::move(texts[0]);
    result.strUrl2 = std::move(texts[1]);
    result.strUrl3 = std::move(texts[2]);
    return ERR_SUCCESS;
}

int decodeSearchRankOnceReply(const std::uint8_t* message, std::size_t length, SRankResult& result) {
    ByteView body;
    if (!replyBody(message, length, CMD_SEARCH_RANK_ONCE, body)) {
        return ERR_CLIENT_FAILED;
    }
    if (body.size == 1) {
        return resultCode(body);
    }
    // Three 4-byte numbers; a 1-byte result code was dealt with above.
    if (body.size != 12) {
        return ERR_CLIENT_FAILED;
    }
    ByteReader in(body.data);
    result.c0 = in.i32();
    result.c1 = in.i32();
    result.c2 = in.i32();
    return ERR_SUCCESS;
}

} // namespace netlib
