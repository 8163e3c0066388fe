/*
 * Deciphers a request in place with m_key, passes it to answer() and seals the reply with the same
 * key. m_origin is set just for that call and cleared after it, whether the request was answered
 * or refused.
 */
#include "srv/CipheredRequestHandler.h"

#include "netlib/Frame.h"
#include "netlib/SPEncrypt2_0.h"

namespace srv {

bool CipheredRequestHandler::handleFrame(const RequestOrigin& origin, std::vector<uint8_t>& payload,
                                         std::vector<uint8_t>& replyFrame, std::string& why) {
    SPEncrypt2_0_Decode(payload.data(), static_cast<int>(payload.size()), m_key);
    std::vector<char> reply;
    m_origin = origin;
    bool answered = answer(payload.data(), payload.size(), reply, why);
    m_origin = {};
    if (!answered)
        return false;
    // A refused request returns before this, so replyFrame stays as the caller gave it.
    replyFrame = sealed(reply);
    return true;
}

std::vector<uint8_t> CipheredRequestHandler::sealed(const std::vector<char>& reply) const {
    return netlib::sealFrame(reply.data(), reply.size(), m_key);
}

} // namespace srv
