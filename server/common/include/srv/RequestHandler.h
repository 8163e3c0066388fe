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

    // Whether the answer handleFrame just gave must wait: it tells of a change that is not durable yet
    // (or may rest on one). The server keeps it back and, once it has handled every request that was
    // ready, calls settleHeld with the answers held since the last call, in the order they were given.
    virtual bool answerHeld() const { return false; }
    // Makes the changes the held answers tell of durable, all together, and leaves in replyFrames what
    // each held request is to be answered: its answer as given, or its failure answer when the changes
    // could not be kept.
    virtual void settleHeld(std::vector<std::vector<uint8_t>>& replyFrames) { (void)replyFrames; }
};

} // namespace srv
