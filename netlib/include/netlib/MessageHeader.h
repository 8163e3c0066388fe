// The 12-byte header of the ranking protocol's messages, on the wire.
#pragma once

#include "netlib/ProtoRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace netlib {

// A view of bytes inside a buffer owned by someone else.
struct ByteView {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

void encodeHeader(const SProtoData& header, std::uint8_t* out);
SProtoData decodeHeader(const std::uint8_t* in);

// A whole message: the header with this type and command, nDataLen = body size, then the body.
std::vector<char> buildMessage(std::uint16_t msgType, std::int32_t cmdId, const std::uint8_t* body,
                               std::size_t bodySize);

// Splits a received message into its header and body. False when it is shorter than a header or the
// announced body does not lie within the received bytes. The type and command are not checked here.
bool splitMessage(const std::uint8_t* message, std::size_t length, SProtoData& header, ByteView& body);

} // namespace netlib
