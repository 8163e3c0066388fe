// Request bodies of the ranking protocol: encoded by the client, decoded by the server.
//
// Every encoder returns the whole message (header with version 1, type 1, the command code and the body
// length, then the body), ready for the transport. Every decoder takes a body (the bytes after the
// header) and returns false, with the output untouched, when the body does not have the command's size.
#pragma once

#include "netlib/MessageHeader.h"
#include "netlib/ProtoRecords.h"

#include <cstdint>
#include <vector>

namespace netlib {

// A chapter travels as one integer: major * 1000000 + minor * 1000 + sub (wrapping in 32 bits).
std::int32_t packChapter(std::int32_t major, std::int32_t minor, std::int32_t sub);
SChaptID unpackChapter(std::int32_t packed);

std::vector<char> encodeCreateUserRequest(const SUserCreateParam& param);
std::vector<char> encodeModifyUserNameRequest(const SUserInfo& param);
std::vector<char> encodeSetMissionPointsRequest(const SPointSetParam& param);
std::vector<char> encodeSearchUserRankRequest(const SPointSearchRankParam& param);
std::vector<char> encodeSearchMultiPointsRequest(const SPointSearchNtoMParam& param);
std::vector<char> encodeSearchNearByRequest(const SPointSearchNearByParam& param);
std::vector<char> encodeGiftRequestRequest(const SGiftParam& param);
std::vector<char> encodeGiftConfirmRequest(const SGiftParam& param);
std::vector<char> encodeChaptRequestRequest(const SChaptReqParam& param);
std::vector<char> encodeChaptURLRequest(const SChaptURLParam& param);
std::vector<char> encodeSearchRankOnceRequest(const SRankParam& param);
std::vector<char> encodePingRequest();

// Server side. Text fields are copied as the 16, 32 or 48 bytes they are; use getText() to read them
// safely. Table keys come back as text cut at the first NUL within their 16 bytes.
bool decodeCreateUserRequest(ByteView body, SUserCreateParam& param);
bool decodeModifyUserNameRequest(ByteView body, SUserInfo& param);
bool decodeSetMissionPointsRequest(ByteView body, SPointSetParam& param);      // 56 + 24n bytes, n >= 0
bool decodeSearchUserRankRequest(ByteView body, SPointSearchRankParam& param); // 56 + 16n bytes
bool decodeSearchMultiPointsRequest(ByteView body, SPointSearchNtoMParam& param);
bool decodeSearchNearByRequest(ByteView body, SPointSearchNearByParam& param);
bool decodeGiftRequest(ByteView body, SGiftParam& param); // GiftRequest and GiftConfirm
bool decodeChaptRequestRequest(ByteView body, SChaptReqParam& param);
bool decodeChaptURLRequest(ByteView body, SChaptURLParam& param);
bool decodeSearchRankOnceRequest(ByteView body, SRankParam& param);

} // namespace netlib
