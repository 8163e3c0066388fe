#pragma once

// What the event loop asks of the protocol layer: one complete frame payload in (still enciphered, as
// it came off the wire), one complete reply frame out (prefix and enciphered message, ready to write).

#include <cstdint>
#include <string>
#include <vector>

namespace srv {

// Where a request came from and when, for what is limited per sender and over time.
struct RequestOrigin {
    uint32_t peerAddress = 0; // IPv4, network order
    int64_t nowMs = 0;        // the server's monotonic clock
};

class RequestHandler {
public:
    virtual ~RequestHandler() = default;

    // False when the request is refused: the connection is closed without an answer and `why` says what
    // was wrong, for the log. The payload buffer may be changed.
    virtual bool handleFrame(const RequestOrigin& origin, std::vector<uint8_t>& payload,
                             std::vector<uint8_t>& replyFrame, std::string& why) = 0;
};

} // namespace srv
