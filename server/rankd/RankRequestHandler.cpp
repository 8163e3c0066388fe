#include "rankd/RankRequestHandler.h"

#include "netlib/MessageHeader.h"
#include "rankd/RankCommands.h"

#include <chrono>
#include <string>

namespace rankd {

bool RankRequestHandler::answer(const uint8_t* message, size_t length, std::vector<char>& reply,
                                std::string& why) {
    auto started = std::chrono::steady_clock::now();
    int32_t command = 0;
    const RankCommand* found = nullptr;
    bool answered = answerMessage(message, length, reply, why, command, found);
    if (m_metrics) {
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        m_metrics->request(found ? found->name : "", command, answered ? &reply : nullptr, took.count());
    }
    return answered;
}

bool RankRequestHandler::answerMessage(const uint8_t* message, size_t length, std::vector<char>& reply,
                                       std::string& why, int32_t& command, const RankCommand*& found) {
    SProtoData header;
    netlib::ByteView body;
    // A wrong cipher key shows up here: the deciphered header makes no sense.
    if (!netlib::splitMessage(message, length, header, body) || body.size + netlib::kHeaderSize != length) {
        why = "malformed message (wrong key?): the header does not announce the frame's length";
        return false;
    }
    if (header.wMsgType != netlib::kRankRequestType) {
        why = "unknown message type " + std::to_string(header.wMsgType);
        return false;
    }
    command = header.nCmdID;
    found = findRankCommand(command);
    if (found == nullptr) {
        why = "unknown command " + std::to_string(command);
        return false;
    }
    if (!found->handle(m_service, command, body, reply, origin())) {
        why = "malformed body of " + std::to_string(body.size) + " bytes for command " +
              std::to_string(command);
        return false;
    }
    return true;
}

} // namespace rankd
