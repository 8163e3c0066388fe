#pragma once

// DESIGN: the protocol layer between the event loop and the ranking service. It deciphers a request
// frame, checks its header (type 1, a known command, a body exactly as long as the frame holds) and
// calls the command's handler from the command table (RankCommands.h), which decodes the body with the
// network library's request decoders, asks the RankService and encodes the answer with the library's
// reply encoders; the answer is sealed as one frame. The framing, the cipher and the
// record layouts are the network library's, shared with the client, never copied here.
//
// A request that cannot be deciphered into a well-formed message of a known command is refused (the
// connection closes unanswered); a well-formed request with bad values gets a result code.

#include "rankd/RankCommands.h"
#include "rankd/RankMetrics.h"
#include "rankd/RankService.h"
#include "srv/CipheredRequestHandler.h"

#include <cstdint>

namespace rankd {

class RankRequestHandler final : public srv::CipheredRequestHandler {
public:
    // metrics: counts every request when given.
    RankRequestHandler(RankService& service, uint32_t cipherKey, RankMetrics* metrics = nullptr)
        : CipheredRequestHandler(cipherKey), m_service(service), m_metrics(metrics) {}

    // The answer to one deciphered message (header and body), unsealed; false with `why` when refused.
    bool answer(const uint8_t* message, size_t length, std::vector<char>& reply, std::string& why) override;

private:
    bool answerMessage(const uint8_t* message, size_t length, std::vector<char>& reply, std::string& why,
                       int32_t& command, const RankCommand*& found);

    RankService& m_service;
    RankMetrics* m_metrics;
};

} // namespace rankd
