// Messages of the recommendation service: encoded and decoded by both sides (records in
// RecommendRecords.h). Every decoder takes the whole deciphered message as received and is safe on any
// byte string; outputs are written only when it returns true.
#pragma once

#include "netlib/RecommendRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace netlib {

// An app as the service keeps it: texts of any length. Each is sent up to its first NUL byte, and the
// client cuts what does not fit its field.
struct RecommendedApp {
    std::string name;
    std::string size;
    std::string describe;
    std::string picUrl;
    std::string appUrl;
};

// Client side.
// 72 bytes: the head, the package name cut to 63 bytes, the version's float bits.
std::vector<char> encodeOpenStateRequest(const char* packageName, float version);
// 136 bytes: the head, the package name and the channel, each cut to 63 bytes.
std::vector<char> encodeAppListRequest(const char* packageName, const char* channel);
// True with the answer byte (non-zero: recommendations are shown) when the message holds at least five
// bytes and bytes 2-3 are 0x1003.
bool decodeOpenStateReply(const std::uint8_t* reply, std::size_t length, std::uint8_t& open);
// True when the message holds at least the 8-byte head and bytes 2-3 are 0x1002; then up to the
// announced number of entries are appended, each of five strings cut to their fields. Reading stops at
// the end of the data: an entry whose five strings are not all there is dropped.
bool decodeAppListReply(const std::uint8_t* reply, std::size_t length, std::vector<app_info>& apps);

// Server side.
// The command of a message whose head is one of this service's requests (a zero byte, version 1), or
// -1 when it is shorter than a head or the head is wrong (a wrong cipher key shows here).
int recommendRequestCommand(const std::uint8_t* message, std::size_t length);
// Exactly 72 bytes of command 3; text fields are raw bytes (read them with getText).
bool decodeOpenStateRequest(const std::uint8_t* message, std::size_t length, SOpenAppParam& param);
// Exactly 136 bytes of command 2.
bool decodeAppListRequest(const std::uint8_t* message, std::size_t length, SAppListParam& param);
std::vector<char> encodeOpenStateReply(std::uint8_t open);
std::vector<char> encodeAppListReply(const std::vector<RecommendedApp>& apps);

} // namespace netlib
