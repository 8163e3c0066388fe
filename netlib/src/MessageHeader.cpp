/*
 * Converts message headers to and from their wire bytes, and joins a header with a body or splits
 * them again. Fields are written one by one at fixed offsets, so struct padding never reaches the
 * wire. The encode and decode functions must keep the same offsets, and they check no sizes;
 * splitMessage does that before it decodes.
 */
#include "netlib/MessageHeader.h"

#include "netlib/WireBytes.h"

#include <cstring>

namespace netlib {

void encodeHeader(const SProtoData& header, std::uint8_t* out) {
    out[0] = header.cReserved;
    out[1] = header.cVersion;
    putU16(out + 2, header.wMsgType);
    putI32(out + 4, header.nCmdID);
    putI32(out + 8, header.nDataLen);
}

SProtoData decodeHeader(const std::uint8_t* in) {
    SProtoData header;
    header.cReserved = in[0];
    header.cVersion = in[1];
    header.wMsgType = getU16(in + 2);
    header.nCmdID = getI32(in + 4);
    header.nDataLen = getI32(in + 8);
    return header;
}

std::vector<char> buildMessage(std::uint16_t msgType, std::int32_t cmdId, const std::uint8_t* body,
                               std::size_t bodySize) {
    std::vector<char> message(kHeaderSize + bodySize);
    SProtoData header;
    header.cVersion = kProtoVersion;
    header.wMsgType = msgType;
    header.nCmdID = cmdId;
    header.nDataLen = static_cast<std::int32_t>(bodySize);
    encodeHeader(header, reinterpret_cast<std::uint8_t*>(message.data()));
    // With a size of 0 the body pointer is not touched and may be null.
    if (bodySize > 0) {
        std::memcpy(message.data() + kHeaderSize, body, bodySize);
    }
    return message;
}

// The body view points into message and owns nothing, so it is valid only as long as that buffer.
// Bytes after the announced body are accepted and left out of the view. The outputs stay unchanged
// on failure.
bool splitMessage(const std::uint8_t* message, std::size_t length, SProtoData& header, ByteView& body) {
    if (message == nullptr || length < kHeaderSize) {
        return false;
    }
    const SProtoData decoded = decodeHeader(message);
    // The body length is compared as an unsigned value, and in 64 bits so that a huge announced length
    // cannot wrap around and pass.
    const std::uint64_t bodySize = static_cast<std::uint32_t>(decoded.nDataLen);
    if (bodySize + kHeaderSize > length) {
        return false;
    }
    header = decoded;
    body.data = message + kHeaderSize;
    body.size = static_cast<std::size_t>(bodySize);
    return true;
}

} // namespace netlib
