/*
 * Checks and dispatches one message at a time and decides whether its answer may go out now or
 * must wait for a commit. An answer that need not wait is counted at once; one that must is parked
 * in m_held together with its failure answer. settleHeld then commits once for the whole group,
 * counts each parked request and empties the list.
 */
#include "rankd/RankRequestHandler.h"

#include "netlib/MessageHeader.h"
#include "rankd/RankCommands.h"

#include <string>

namespace rankd {

bool RankRequestHandler::answer(const uint8_t* message, size_t length, std::vector<char>& reply,
                                std::string& why) {
    auto started = std::chrono::steady_clock::now();
    int32_t command = 0;
    const RankCommand* found = nullptr;
    netlib::ByteView body;
    bool answered = answerMessage(message, length, reply, why, command, found, body);
    m_lastHeld = answered && m_service.changesDeferred();
    if (m_lastHeld) {
        // found is set here, because a message counts as answered only after its command was
        // looked up. The failure answer is encoded now, while the bytes that body views are still
        // at hand.
        m_held.push_back({found, command, started, reply, storeFailureReply(*found, command, body)});
        return true;
    }
    count(found, command, answered ? &reply : nullptr, started);
    return answered;
}

void RankRequestHandler::settleHeld(std::vector<std::vector<uint8_t>>& replyFrames) {
    bool kept = m_service.commitDeferred();
    for (size_t i = 0; i < m_held.size(); ++i) {
        const HeldAnswer& held = m_held[i];
        // Frames and held answers are paired by index, so the caller must pass the frames in the
        // order the answers were held. After a successful commit the frames stay as they are.
        if (!kept && i < replyFrames.size())
            replyFrames[i] = sealed(held.failure);
        count(held.command, held.commandId, kept ? &held.reply : &held.failure, held.started);
    }
    m_held.clear();
    m_lastHeld = false;
}

void RankRequestHandler::count(const RankCommand* found, int32_t command, const std::vector<char>* reply,
                               std::chrono::steady_clock::time_point started) {
    if (!m_metrics)
        return;
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    m_metrics->request(found ? found->name : "", command, reply, took.count());
}

bool RankRequestHandler::answerMessage(const uint8_t* message, size_t length, std::vector<char>& reply,
                                       std::string& why, int32_t& command, const RankCommand*& found,
                                       netlib::ByteView& body) {
    SProtoData header;
    // A wrong cipher key shows up here: the deciphered header makes no sense.
    if (!netlib::splitMessage(message, length, header, body) || body.size + netlib::kHeaderSize != length) {
        why = "malformed message (wrong key?): the header does not announce the frame's length";
        return false;
    }
    if (header.wMsgType != netlib::kRankRequestType) {
        why = "unknown message type " + std::to_string(header.wMsgType);
        return false;
    }
    // Set before the later checks can fail, so that a refused request is still counted under its
    // command; a message refused earlier is counted with id 0.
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
