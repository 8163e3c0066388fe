// Reply bodies of the ranking protocol: encoded by the server, decoded by the client.
//
// Every encoder returns the whole reply message (type 0x1001, the request's command code, the body
// length, the body). Every decoder takes the whole deciphered reply as received, checks it (at least a
// header, type 0x1001, the expected command, a body that lies within the received bytes and has a size
// the command allows) and returns the command's result: 0 on success, a 1-byte body's code passed
// through, ERR_CLIENT_FAILED (5) for anything malformed. The outputs are written only on success, or
// as the command describes for a result code. Any byte string is safe to decode.
#pragma once

#include "netlib/MessageHeader.h"
#include "netlib/ProtoRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace netlib {

// Server side.
std::vector<char> encodeResultCodeReply(std::int32_t cmdId, int code); // any command: a 1-byte body
std::vector<char> encodeCreateUserReply(std::int32_t userId);
std::vector<char> encodeSetMissionPointsReply(const std::vector<eErrCode>& codes);
std::vector<char> encodeSearchUserRankReply(const std::vector<SPointSearchRankResult>& results);
// SearchMultiPoints (5) or SearchUserNearByPoints (6).
std::vector<char> encodeRowsReply(std::int32_t cmdId, const std::vector<SPointSearchNtoMResult>& rows);
std::vector<char> encodeGiftRequestReply(std::int32_t code, const char* content, std::int32_t size);
std::vector<char> encodeChaptRequestReply(const std::vector<SChaptID>& ids);
std::vector<char> encodeChaptURLReply(const SChaptURLResult& result); // each text sent with its NUL
std::vector<char> encodeSearchRankOnceReply(const SRankResult& result);

// Client side.
// The new user id; 0 for anything but a 4-byte body.
int decodeCreateUserReply(const std::uint8_t* reply, std::size_t length);
// ModifyUserName, GiftConfirm: a 1-byte body is the result.
int decodeResultCodeReply(const std::uint8_t* reply, std::size_t length, std::int32_t cmdId);
// Exactly tabCount codes, appended in tab order.
int decodeSetMissionPointsReply(const std::uint8_t* reply, std::size_t length, std::size_t tabCount,
                                std::vector<eErrCode>& codes);
// Exactly keyCount results (16 bytes each) appended in order, or a 1-byte result code.
int decodeSearchUserRankReply(const std::uint8_t* reply, std::size_t length, std::size_t keyCount,
                              std::vector<SPointSearchRankResult>& results);
// Any whole number of 44-byte rows appended in order (none is fine), or a 1-byte result code.
int decodeRowsReply(const std::uint8_t* reply, std::size_t length, std::int32_t cmdId,
                    std::vector<SPointSearchNtoMResult>& rows);
// A 1-byte code (stored in nCode with nSize 0 and no data), or the gift head and its content.
int decodeGiftRequestReply(const std::uint8_t* reply, std::size_t length, SGiftReply& gift);
int decodeChaptRequestReply(const std::uint8_t* reply, std::size_t length, std::vector<SChaptID>& ids);
int decodeChaptURLReply(const std::uint8_t* reply, std::size_t length, SChaptURLResult& result);
// A 12-byte result copied into result, or a 1-byte code (result untouched).
int decodeSearchRankOnceReply(const std::uint8_t* reply, std::size_t length, SRankResult& result);

} // namespace netlib
