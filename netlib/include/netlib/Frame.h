// DESIGN: the framing of the request transport, shared by the client and the servers.
//
// In each direction one frame travels: a 4-byte signed length L (little-endian, not enciphered), then
// L bytes enciphered with SPEncrypt2_0 (for the ranking protocol, the 12-byte header and the body).
// A frame is read until complete; an announced length that is negative or above the receiver's limit is
// refused before anything is allocated, and the exchange ends. Each exchange uses a connection of its
// own, so a protocol error simply closes it.
//
// The pure functions (prefix, limits, sealFrame) serve an event-loop server as well; sendFrame and
// recvFrame are the blocking loops the client uses over one handle, on the calling thread.
#pragma once

#include "netlib/CSWL_TCP_Handle.h"
#include "netlib/NetSettings.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace netlib {

inline constexpr std::size_t kFramePrefixSize = 4;

void encodeFramePrefix(std::int32_t length, std::uint8_t* out);
std::int32_t decodeFramePrefix(const std::uint8_t* in);

// True when an announced length is one a receiver with this limit accepts (0 to maxLength).
bool isAcceptableFrameLength(std::int32_t length, std::int32_t maxLength);

// Time limits for a payload of length bytes: max(length / 5, minimum) for sending, and
// max(length / 10, minimum) for receiving (an idle limit).
int payloadSendLimitMs(int length, const TransportSettings& settings);
int payloadRecvLimitMs(int length, const TransportSettings& settings);

// The prefix and an enciphered copy of the message, ready to be written as they stand.
std::vector<std::uint8_t> sealFrame(const void* message, std::size_t length, std::uint32_t key);

// Sends the prefix (within lengthSendTimeoutMs) and the already enciphered payload (within
// payloadSendLimitMs). False when either is not sent completely.
[[nodiscard]] bool sendFrame(CSWL_TCP_Handle& handle, const char* payload, int length,
                             const TransportSettings& settings);

// Receives one frame: the prefix within lengthRecvTimeoutMs, then exactly the announced number of bytes
// (idle limit payloadRecvLimitMs). The payload is handed over still enciphered. False, with nothing
// handed over, on a short prefix, a negative or too long length, or a short payload.
[[nodiscard]] bool recvFrame(CSWL_TCP_Handle& handle, const TransportSettings& settings,
                             std::int32_t maxLength, std::unique_ptr<char[]>& payload, int& length);

} // namespace netlib
