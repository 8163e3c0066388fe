#pragma once

// A RequestHandler for the enciphered messages of the game's protocol: it deciphers the payload with
// the cipher key, has the service answer the message, and seals the answer as one frame with the same
// key. The framing and the cipher are the network library's, shared with the client.

#include "srv/RequestHandler.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace srv {

class CipheredRequestHandler : public RequestHandler {
public:
    explicit CipheredRequestHandler(uint32_t cipherKey) : m_key(cipherKey) {}

    bool handleFrame(const RequestOrigin& origin, std::vector<uint8_t>& payload,
                     std::vector<uint8_t>& replyFrame, std::string& why) final;

    // The answer to one deciphered message (header and body), unsealed; false with `why` when refused.
    virtual bool answer(const uint8_t* message, size_t length, std::vector<char>& reply,
                        std::string& why) = 0;

protected:
    // Where the message being answered came from; the default origin outside handleFrame.
    const RequestOrigin& origin() const { return m_origin; }
    // An answer sealed as handleFrame seals it.
    std::vector<uint8_t> sealed(const std::vector<char>& reply) const;

private:
    uint32_t m_key;
    RequestOrigin m_origin;
};

} // namespace srv
