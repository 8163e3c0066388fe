/*
 * Carries payloads over a TCP handle as frames: a signed 32-bit length that counts the payload
 * alone, then the payload. sendFrame and recvFrame move the bytes as they are, while sealFrame
 * builds a whole enciphered frame in memory. A false result can leave the stream in the middle of
 * a frame, so the connection must not be used for another one.
 */
#include "netlib/Frame.h"

#include "base/Log.h"
#include "netlib/SPEncrypt2_0.h"
#include "netlib/WireBytes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace netlib {

void encodeFramePrefix(std::int32_t length, std::uint8_t* out) {
    putI32(out, length);
}

std::int32_t decodeFramePrefix(const std::uint8_t* in) {
    return getI32(in);
}

// Zero and maxLength itself both pass. Negative lengths must be refused here, because the later
// cast to size_t would turn -1 into a huge size.
bool isAcceptableFrameLength(std::int32_t length, std::int32_t maxLength) {
    return length >= 0 && length <= maxLength;
}

// Allows one millisecond per 5 bytes, but no less than the minimum: 100000 bytes get at least
// 20000 ms. SendAll applies it to the whole transfer.
int payloadSendLimitMs(int length, const TransportSettings& settings) {
    return std::max(length / 5, settings.minPayloadSendTimeoutMs);
}

// 100000 bytes give at least 10000 ms. RecvAll applies this to the gap between arrivals, so a slow
// but steady transfer may take longer in total.
int payloadRecvLimitMs(int length, const TransportSettings& settings) {
    return std::max(length / 10, settings.minPayloadRecvTimeoutMs);
}

std::vector<std::uint8_t> sealFrame(const void* message, std::size_t length, std::uint32_t key) {
    std::vector<std::uint8_t> frame(kFramePrefixSize + length);
    encodeFramePrefix(static_cast<std::int32_t>(length), frame.data());
    // An empty message yields just the prefix, and message may then be null.
    if (length > 0) {
        std::memcpy(frame.data() + kFramePrefixSize, message, length);
        SPEncrypt2_0_Encrypt(frame.data() + kFramePrefixSize, static_cast<int>(length), key);
    }
    return frame;
}

bool sendFrame(CSWL_TCP_Handle& handle, const char* payload, int length, const TransportSettings& settings) {
    std::uint8_t prefix[kFramePrefixSize];
    encodeFramePrefix(length, prefix);
    if (handle.SendAll(reinterpret_cast<const char*>(prefix), kFramePrefixSize,
                       settings.lengthSendTimeoutMs) != static_cast<int>(kFramePrefixSize)) {
        return false;
    }
    return handle.SendAll(payload, length, payloadSendLimitMs(length, settings)) == length;
}

bool recvFrame(CSWL_TCP_Handle& handle, const TransportSettings& settings, std::int32_t maxLength,
               std::unique_ptr<char[]>& payload, int& length) {
    std::uint8_t prefix[kFramePrefixSize];
    if (handle.RecvAll(reinterpret_cast<char*>(prefix), kFramePrefixSize, settings.lengthRecvTimeoutMs) !=
        static_cast<int>(kFramePrefixSize)) {
        return false;
    }
    const std::int32_t announced = decodeFramePrefix(prefix);
    if (!isAcceptableFrameLength(announced, maxLength)) {
        base::logWarning("refusing a frame of %d bytes (limit %d)", announced, maxLength);
        return false;
    }
    // The nothrow form turns a failed allocation into a false result instead of an exception. A
    // length of 0 still gives a non-null buffer, so an empty frame succeeds.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(announced)]);
    if (buffer == nullptr) {
        base::logWarning("no memory for a frame of %d bytes", announced);
        return false;
    }
    if (handle.RecvAll(buffer.get(), announced, payloadRecvLimitMs(announced, settings)) != announced) {
        return false;
    }
    // The outputs are written only once the whole payload has arrived.
    payload = std::move(buffer);
    length = announced;
    return true;
}

} // namespace netlib
