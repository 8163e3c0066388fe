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
//
// When the store defers its commits, an answer given while changes wait for the commit (its own, or
// others' it may have read) is held: the server sends it once settleHeld has committed the group, or
// sends the command's store-failure answer instead when the commit failed. The metrics count each held
// request with the answer it finally got and the time until then.

#include "rankd/RankCommands.h"
#include "rankd/RankMetrics.h"
#include "rankd/RankService.h"
#include "srv/CipheredRequestHandler.h"

#include <chrono>
#include <cstdint>

namespace rankd {

class RankRequestHandler final : public srv::CipheredRequestHandler {
public:
    // metrics: counts every request when given.
    RankRequestHandler(RankService& service, uint32_t cipherKey, RankMetrics* metrics = nullptr)
        : CipheredRequestHandler(cipherKey), m_service(service), m_metrics(metrics) {}

    // The answer to one deciphered message (header and body), unsealed; false with `why` when refused.
    bool answer(const uint8_t* message, size_t length, std::vector<char>& reply, std::string& why) override;

    bool answerHeld() const override { return m_lastHeld; }
    void settleHeld(std::vector<std::vector<uint8_t>>& replyFrames) override;

private:
    struct HeldAnswer {
        const RankCommand* command;
        int32_t commandId;
        std::chrono::steady_clock::time_point started;
        std::vector<char> reply;
        std::vector<char> failure; // what it is answered if the commit fails
    };

    bool answerMessage(const uint8_t* message, size_t length, std::vector<char>& reply, std::string& why,
                       int32_t& command, const RankCommand*& found, netlib::ByteView& body);
    void count(const RankCommand* found, int32_t command, const std::vector<char>* reply,
               std::chrono::steady_clock::time_point started);

    RankService& m_service;
    RankMetrics* m_metrics;
    std::vector<HeldAnswer> m_held;
    bool m_lastHeld = false;
};

} // namespace rankd
