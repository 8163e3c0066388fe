/*
 * Builds requests and replies with the codec, checks their bytes at fixed offsets and reads them
 * back, playing client and server in turn. A message is a 12-byte header followed by a body, with
 * integers in little-endian order. Many tests then damage one field of a good message and expect
 * the decoder to refuse it without touching its output, since the lengths and counts in a message
 * come from the other side.
 */
#include "netlib/ReplyCodec.h"
#include "netlib/RequestCodec.h"
#include "netlib/TextField.h"
#include "netlib/WireBytes.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using netlib::ByteView;

// The pointer is good only as long as the vector lives and keeps its size.
const std::uint8_t* bytes(const std::vector<char>& message) {
    return reinterpret_cast<const std::uint8_t*>(message.data());
}

// The body of a request as the server sees it, after checking the header a client writes.
ByteView requestBody(const std::vector<char>& message, std::int32_t cmdId) {
    SProtoData header;
    ByteView body;
    EXPECT_TRUE(netlib::splitMessage(bytes(message), message.size(), header, body));
    EXPECT_EQ(header.cReserved, 0);
    EXPECT_EQ(header.cVersion, 1);
    EXPECT_EQ(header.wMsgType, 1);
    EXPECT_EQ(header.nCmdID, cmdId);
    EXPECT_EQ(static_cast<std::size_t>(header.nDataLen), message.size() - 12);
    // The view points into message and owns nothing, so message has to outlive its use.
    return body;
}

// Fills the head that user requests share: game id at offset 0, device id at 4 and user id at 52,
// 56 bytes in all. It is a template because the parameter structs only have these field names in
// common here.
template <typename Param> void fillHead(Param& param) {
    param.nGameID = 14;
    netlib::setText(param.szDevID, "device-0123456789");
    param.nUserID = 0x01020304;
}

TEST(RequestCodec, HeaderAndUserHeadAreLittleEndianAtFixedOffsets) {
    SRankParam param;
    fillHead(param);
    param.nValue = -2;
    netlib::setText(param.szTabKey, "14_1_1_score");
    const std::vector<char> message = netlib::encodeSearchRankOnceRequest(param);
    // The body is the head of 56, a value of 4 and a key of 16 bytes.
    ASSERT_EQ(message.size(), 12u + 76u);
    const std::vector<std::uint8_t> head(bytes(message), bytes(message) + 12);
    // In order: reserved 0, version 1, the message type in two bytes, then command 11 and body
    // length 76 in four bytes each.
    EXPECT_EQ(head, (std::vector<std::uint8_t>{0, 1, 1, 0, 11, 0, 0, 0, 76, 0, 0, 0}));
    const std::uint8_t* body = bytes(message) + 12;
    EXPECT_EQ(netlib::getI32(body), 14);
    EXPECT_STREQ(reinterpret_cast<const char*>(body + 4), "device-0123456789");
    // 0x01020304 puts its lowest byte first. A user id with four equal bytes would not reveal a
    // wrong order.
    EXPECT_EQ(std::vector<std::uint8_t>(body + 52, body + 56), (std::vector<std::uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(netlib::getI32(body + 56), -2);
    EXPECT_STREQ(reinterpret_cast<const char*>(body + 60), "14_1_1_score");
}

TEST(RequestCodec, TabKeysContributeExactlySixteenBytes) {
    SPointSearchRankParam param;
    fillHead(param);
    // The first key is shorter than its field and gets filled with zeros. The second is longer and
    // loses its tail, which leaves no room for a NUL, so a reader must stop after 16 bytes.
    param.vecTabKeys = {"short", "0123456789abcdefTOO-LONG"};
    const std::vector<char> message = netlib::encodeSearchUserRankRequest(param);
    const ByteView body = requestBody(message, CMD_SEARCH_USER_RANK);
    ASSERT_EQ(body.size, 56u + 32u);
    const std::string first(reinterpret_cast<const char*>(body.data + 56), 16);
    EXPECT_EQ(first, std::string("short") + std::string(11, '\0'));
    const std::string second(reinterpret_cast<const char*>(body.data + 72), 16);
    EXPECT_EQ(second, "0123456789abcdef");
}

// A tab takes 24 bytes: the value at 0, the key at 4 and cProp at 20. The second tab therefore
// starts at 56 + 24 = 80.
TEST(RequestCodec, TabsFollowTheHeadInOrder) {
    SPointSetParam param;
    fillHead(param);
    SPointPerTab tab;
    tab.nValue = 1234;
    netlib::setText(tab.szTabKey, "14_2_1_score");
    tab.cProp = '1';
    // Both elements are copies, so the changes to the second one leave the first as it is.
    param.vecTabs = {tab, tab};
    param.vecTabs[1].nValue = 99;
    param.vecTabs[1].cProp = '0';
    const std::vector<char> message = netlib::encodeSetMissionPointsRequest(param);
    const ByteView body = requestBody(message, CMD_SET_MISSION_POINTS);
    ASSERT_EQ(body.size, 56u + 48u);
    EXPECT_EQ(netlib::getI32(body.data + 56), 1234);
    EXPECT_EQ(body.data[56 + 20], '1');
    EXPECT_EQ(netlib::getI32(body.data + 80), 99);
    EXPECT_EQ(body.data[80 + 20], '0');

    SPointSetParam decoded;
    // The body has no field for the number of tabs. It follows from the size: (104 - 56) / 24 = 2.
    ASSERT_TRUE(netlib::decodeSetMissionPointsRequest(body, decoded));
    ASSERT_EQ(decoded.vecTabs.size(), 2u);
    EXPECT_EQ(decoded.nUserID, param.nUserID);
    EXPECT_EQ(netlib::getText(decoded.vecTabs[0].szTabKey), "14_2_1_score");
    EXPECT_EQ(decoded.vecTabs[1].nValue, 99);
}

// The three numbers share one integer: 12 * 1000000 + 345 * 1000 + 678 = 12345678. Minor and sub
// have three decimal digits each, so a value of 1000 or more would spill into the number above it.
TEST(RequestCodec, ChaptersTravelPacked) {
    SChaptReqParam param;
    param.nID = 3;
    param.nMajor = 12;
    param.nMinor = 345;
    param.nSub = 678;
    // The text fills all 20 bytes without a NUL, so it is copied and compared by length and not as
    // a string.
    std::memcpy(param.szData, "caller-data-20-bytes", 20);
    const std::vector<char> message = netlib::encodeChaptRequestRequest(param);
    const ByteView body = requestBody(message, CMD_CHAPT_REQUEST);
    ASSERT_EQ(body.size, 28u);
    EXPECT_EQ(netlib::getI32(body.data + 4), 12345678);
    SChaptReqParam decoded;
    ASSERT_TRUE(netlib::decodeChaptRequestRequest(body, decoded));
    EXPECT_EQ(decoded.nMajor, 12);
    EXPECT_EQ(decoded.nMinor, 345);
    EXPECT_EQ(decoded.nSub, 678);
    EXPECT_EQ(std::memcmp(decoded.szData, "caller-data-20-bytes", 20), 0);
}

TEST(RequestCodec, ServerDecodesWhatTheClientEncodes) {
    SUserInfo info;
    fillHead(info);
    netlib::setText(info.szUserName, "Ada");
    SUserInfo decodedInfo;
    // The encoded message is a temporary that lives until the end of this full expression, so the
    // view into it must be decoded within the same statement.
    ASSERT_TRUE(netlib::decodeModifyUserNameRequest(
        requestBody(netlib::encodeModifyUserNameRequest(info), CMD_MODIFY_USER_NAME), decodedInfo));
    EXPECT_EQ(netlib::getText(decodedInfo.szUserName), "Ada");
    EXPECT_EQ(netlib::getText(decodedInfo.szDevID), "device-0123456789");

    SPointSearchNtoMParam top;
    fillHead(top);
    top.nFrom = 1;
    top.nTo = 7;
    SPointSearchNtoMParam decodedTop;
    ASSERT_TRUE(netlib::decodeSearchMultiPointsRequest(
        requestBody(netlib::encodeSearchMultiPointsRequest(top), CMD_SEARCH_MULTI_POINTS), decodedTop));
    EXPECT_EQ(decodedTop.nTo, 7);

    SPointSearchRankParam keys;
    fillHead(keys);
    // Long keys do not survive the round trip: the 19 characters come back as the first 16.
    keys.vecTabKeys = {"a", "0123456789abcdefXYZ"};
    SPointSearchRankParam decodedKeys;
    ASSERT_TRUE(netlib::decodeSearchUserRankRequest(
        requestBody(netlib::encodeSearchUserRankRequest(keys), CMD_SEARCH_USER_RANK), decodedKeys));
    EXPECT_EQ(decodedKeys.vecTabKeys, (std::vector<std::string>{"a", "0123456789abcdef"}));

    SGiftParam gift;
    gift.nArg0 = -1;
    std::memcpy(gift.szGiftSn, "SERIAL-NO-16-BYT", 16);
    SGiftParam decodedGift;
    // The confirm request has the same layout as the gift request, and one decoder serves both.
    ASSERT_TRUE(netlib::decodeGiftRequest(
        requestBody(netlib::encodeGiftConfirmRequest(gift), CMD_GIFT_CONFIRM), decodedGift));
    EXPECT_EQ(decodedGift.nArg0, -1);
    EXPECT_EQ(std::memcmp(decodedGift.szGiftSn, "SERIAL-NO-16-BYT", 16), 0);

    // A body of the wrong size is refused and leaves the output as it was.
    SUserCreateParam create;
    create.nGameID = 77;
    // One byte less than the 52 a create request needs.
    const std::uint8_t shortBody[51] = {};
    EXPECT_FALSE(netlib::decodeCreateUserRequest(ByteView{shortBody, sizeof shortBody}, create));
    EXPECT_EQ(create.nGameID, 77);
    SPointSetParam ragged;
    // One byte less than a whole tab after the head, so the size gives no whole number of tabs.
    const std::uint8_t raggedBody[56 + 23] = {};
    EXPECT_FALSE(netlib::decodeSetMissionPointsRequest(ByteView{raggedBody, sizeof raggedBody}, ragged));
}

TEST(MessageHeader, AnAnnouncedBodyMustLieWithinTheReceivedBytes) {
    std::vector<char> message = netlib::encodeResultCodeReply(CMD_GIFT_CONFIRM, 0);
    SProtoData header;
    ByteView body;
    EXPECT_TRUE(netlib::splitMessage(bytes(message), message.size(), header, body));
    // Eleven bytes cannot hold the header, so there is no length field to go by.
    EXPECT_FALSE(netlib::splitMessage(bytes(message), 11, header, body));
    // A length so large that 12 + length wraps around in 32 bits must not pass.
    netlib::putU32(reinterpret_cast<std::uint8_t*>(message.data()) + 8, 0xFFFFFFF8u);
    // In 32 bits 0xFFFFFFF8 + 12 is 4, which is less than the 13 bytes received and would look
    // like a fit.
    EXPECT_FALSE(netlib::splitMessage(bytes(message), message.size(), header, body));
    EXPECT_EQ(netlib::decodeResultCodeReply(bytes(message), message.size(), CMD_GIFT_CONFIRM),
              ERR_CLIENT_FAILED);
}

TEST(ReplyCodec, GiftContentMustFitAndANegativeSizeIsRefused) {
    const char content[] = "gift!";
    SGiftReply gift;
    // The body is the code, the size and then the content, 4 + 4 + 5 bytes.
    std::vector<char> message = netlib::encodeGiftRequestReply(3, content, 5);
    ASSERT_EQ(netlib::decodeGiftRequestReply(bytes(message), message.size(), gift), 0);
    EXPECT_EQ(gift.nCode, 3);
    ASSERT_EQ(gift.nSize, 5);
    EXPECT_EQ(std::string(gift.pData.get(), 5), "gift!");

    // 6 is one byte more than there is, -1 would turn huge as an unsigned size, and 0x7FFFFFFF
    // overflows a signed 32-bit sum as soon as the bytes before the content are added.
    for (std::int32_t size : {6, -1, 0x7FFFFFFF}) {
        std::vector<char> bad = message;
        netlib::putI32(reinterpret_cast<std::uint8_t*>(bad.data()) + 12 + 4, size);
        SGiftReply untouched;
        EXPECT_EQ(netlib::decodeGiftRequestReply(bytes(bad), bad.size(), untouched), ERR_CLIENT_FAILED)
            << size;
        EXPECT_EQ(untouched.pData, nullptr);
    }
}

TEST(ReplyCodec, ChapterCountMustBeNonNegativeAndFit) {
    std::vector<SChaptID> ids;
    const std::vector<char> message = netlib::encodeChaptRequestReply({{1, 2, 3}, {4, 5, 6}});
    ASSERT_EQ(netlib::decodeChaptRequestReply(bytes(message), message.size(), ids), 0);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[1].nMajor, 4);
    EXPECT_EQ(ids[1].nMinor, 5);
    EXPECT_EQ(ids[1].nSub, 6);
    // 3 is one entry too many. 0x40000000 times an entry size divisible by four is 0 in 32 bits,
    // so a check on the wrapped product would accept it.
    for (std::int32_t count : {3, -1, 0x40000000}) {
        std::vector<char> bad = message;
        netlib::putI32(reinterpret_cast<std::uint8_t*>(bad.data()) + 12, count);
        std::vector<SChaptID> none;
        EXPECT_EQ(netlib::decodeChaptRequestReply(bytes(bad), bad.size(), none), ERR_CLIENT_FAILED) << count;
        EXPECT_TRUE(none.empty());
    }
    // Without a body there is not even a count, which is an error and not the same as a count of
    // 0.
    const std::vector<char> empty =
        netlib::buildMessage(netlib::kRankReplyType, CMD_CHAPT_REQUEST, nullptr, 0);
    EXPECT_EQ(netlib::decodeChaptRequestReply(bytes(empty), empty.size(), ids), ERR_CLIENT_FAILED);
}

TEST(ReplyCodec, UrlTextsMustEndWithinTheirLengths) {
    // The body starts with 20 fixed bytes, whose last three integers are the text lengths. Each
    // length includes the NUL, so the unset second text still takes one byte.
    SChaptURLResult sent;
    sent.bFlag = true;
    sent.nValue = 9;
    sent.strUrl1 = "http://a";
    sent.strUrl3 = "c";
    const std::vector<char> message = netlib::encodeChaptURLReply(sent);
    SChaptURLResult got;
    ASSERT_EQ(netlib::decodeChaptURLReply(bytes(message), message.size(), got), 0);
    EXPECT_TRUE(got.bFlag);
    EXPECT_EQ(got.nValue, 9);
    EXPECT_EQ(got.strUrl1, "http://a");
    EXPECT_EQ(got.strUrl2, "");
    EXPECT_EQ(got.strUrl3, "c");

    // Lengths 9, 1, 2: move one byte from the first text to the second, so the first lacks its NUL.
    std::vector<char> shifted = message;
    auto* body = reinterpret_cast<std::uint8_t*>(shifted.data()) + 12;
    // 8 + 2 + 2 is 12, the same sum as before, so a check of the total alone would not notice the
    // change.
    netlib::putI32(body + 8, 8);
    netlib::putI32(body + 12, 2);
    SChaptURLResult untouched;
    EXPECT_EQ(netlib::decodeChaptURLReply(bytes(shifted), shifted.size(), untouched), ERR_CLIENT_FAILED);
    // Negative lengths that still add up to the body are refused too.
    netlib::putI32(body + 8, -1);
    // Again the sum is -1 + 11 + 2 = 12, so each length has to be checked for its sign.
    netlib::putI32(body + 12, 11);
    EXPECT_EQ(netlib::decodeChaptURLReply(bytes(shifted), shifted.size(), untouched), ERR_CLIENT_FAILED);
    EXPECT_EQ(untouched.nValue, 0);
}

TEST(ReplyCodec, RowNamesAreKeptTerminatedWithinTheirField) {
    SPointSearchNtoMResult row;
    row.nRank = 1;
    row.nValue = 500;
    // Fills the name to its last byte and leaves no NUL. After the round trip the 32nd byte must
    // be one, or strlen would run on into the fields behind it.
    std::memset(row.szUserName, 'x', sizeof row.szUserName);
    row.cSelf = '1';
    const std::vector<char> message = netlib::encodeRowsReply(CMD_SEARCH_MULTI_POINTS, {row});
    std::vector<SPointSearchNtoMResult> rows;
    ASSERT_EQ(netlib::decodeRowsReply(bytes(message), message.size(), CMD_SEARCH_MULTI_POINTS, rows), 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::strlen(rows[0].szUserName), 31u);
    EXPECT_EQ(rows[0].cSelf, '1');
}

} // namespace
