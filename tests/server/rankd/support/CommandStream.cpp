/*
 * Produces a random stream of requests that stays meaningful by learning from the answers. Each
 * call to next() draws a kind of request and fills it with mostly valid fields and a few bad ones;
 * replied() then takes the answer and, if a user was created, remembers the player for later
 * requests to speak for. The two share the pending device, so the reply to a request has to be
 * handed over before the following one is drawn.
 */
#include "support/CommandStream.h"

#include "netlib/MessageHeader.h"
#include "netlib/RequestCodec.h"
#include "netlib/TextField.h"
#include "netlib/WireBytes.h"

#include <climits>

namespace rankd::testing {
namespace {

constexpr int32_t kGame = 14;

} // namespace

std::string CommandStream::tabKey() {
    // Two tables of each order, one whose order depends on who submits first, and now and then a new one.
    static const char* const kKeys[] = {"14_1_1_score", "14_2_1_score", "14_3_1_time", "14_3_2_time",
                                        "14_9_9_either"};
    // With 1000 possible names a new key can come up again and find the table an earlier
    // submission made.
    if (chance(2))
        return "14_x_" + std::to_string(pick(1000));
    return kKeys[pick(5)];
}

std::string CommandStream::name() {
    static const char* const kNames[] = {"Ada", "Bo", "\xe7\x8e\xa9\xe5\xae\xb6", "x", "Zed the Great"};
    switch (pick(10)) {
    case 0:
        return ""; // refused
    case 1:
        return std::string(31, 'n'); // the longest kept
    case 2:
        return "bad\x01"; // a control character: refused
    default:
        return std::string(kNames[pick(5)]) + std::to_string(pick(100));
    }
}

// Picks who the request speaks for: usually a known player, now and then a stranger or a player's
// id with the wrong device. The empty test comes first because the pick below indexes m_players.
template <typename Param> void CommandStream::fillHead(Param& param) {
    param.nGameID = kGame;
    if (m_players.empty() || chance(3)) {
        netlib::setText(param.szDevID, "nobody");
        // Ids 1 to 5 may belong to real players, whose device is not "nobody".
        param.nUserID = 1 + pick(5);
        return;
    }
    const Player& player = m_players[static_cast<size_t>(pick(static_cast<int>(m_players.size())))];
    netlib::setText(param.szDevID, chance(2) ? player.deviceId + "!" : player.deviceId);
    param.nUserID = player.userId;
    if (chance(1))
        param.nGameID = 15; // a game that is not served
}

std::vector<char> CommandStream::next() {
    // Without this, a later reply that happens to be four bytes past the header would be taken for
    // a new player on the old device.
    m_pendingDevice.clear();
    // The bounds below are cumulative: of 100 draws, 6 create a user, 8 rename, 36 submit values,
    // 10 ask for ranks, 10 for a range, 12 for neighbours, 10 for the rank of a value, 5 concern
    // gifts and 3 chapters.
    int kind = pick(100);
    // Until three players are known every request creates one, so the other kinds have somebody to
    // speak for.
    if (kind < 6 || m_players.size() < 3) {
        SUserCreateParam param;
        param.nGameID = chance(3) ? 99 : kGame;
        // Now and then a second user on a device that has one.
        m_pendingDevice =
            !m_players.empty() && chance(10)
                ? m_players[static_cast<size_t>(pick(static_cast<int>(m_players.size())))].deviceId
                : "device-" + std::to_string(m_random());
        netlib::setText(param.szDevID, m_pendingDevice);
        return netlib::encodeCreateUserRequest(param);
    }
    if (kind < 14) {
        SUserInfo param;
        fillHead(param);
        netlib::setText(param.szUserName, name());
        return netlib::encodeModifyUserNameRequest(param);
    }
    if (kind < 50) {
        SPointSetParam param;
        fillHead(param);
        int tabs = 1 + pick(4);
        // Keys are drawn independently, so one request may name the same table twice.
        for (int i = 0; i < tabs; ++i) {
            SPointPerTab tab;
            std::string key = tabKey();
            // The order follows from the key, which keeps it the same across submissions:
            // "14_3_1_time" gives '0', while "14_1_1_score" and "14_x_7" give '1'. Only the
            // "either" table draws its order anew each time.
            bool lower = key.find("time") != std::string::npos ||
                         (key.find("either") != std::string::npos && chance(50));
            tab.cProp = chance(2) ? 'x' : lower ? '0' : '1';
            if (chance(2))
                key.clear();
            netlib::setText(tab.szTabKey, key);
            // Few distinct values, so that ties are everyday; now and then the extremes.
            tab.nValue = chance(2) ? (chance(50) ? INT32_MAX : INT32_MIN) : pick(40) - 5;
            param.vecTabs.push_back(tab);
        }
        return netlib::encodeSetMissionPointsRequest(param);
    }
    if (kind < 60) {
        SPointSearchRankParam param;
        fillHead(param);
        int keys = 1 + pick(3);
        for (int i = 0; i < keys; ++i)
            param.vecTabKeys.push_back(tabKey());
        return netlib::encodeSearchUserRankRequest(param);
    }
    if (kind < 70) {
        SPointSearchNtoMParam param;
        fillHead(param);
        // Usually 1 to 60, now and then -1, 0 or 1 to try the lower edge.
        param.nFrom = chance(5) ? pick(3) - 1 : 1 + pick(60);
        // Taking off 5 can turn the range round: from 10, with 2 drawn, it ends at 7. Adding 120
        // makes it far longer than the usual 30 places at most.
        param.nTo = param.nFrom + (chance(5) ? 120 : pick(30)) - (chance(5) ? 5 : 0);
        netlib::setText(param.szTabKey, tabKey());
        return netlib::encodeSearchMultiPointsRequest(param);
    }
    if (kind < 82) {
        SPointSearchNearByParam param;
        fillHead(param);
        // Odd counts from 1 to 23 are the rule; the exception is 0, 2, 4 or 6.
        param.nCount = chance(5) ? pick(4) * 2 : 1 + 2 * pick(12);
        if (chance(2))
            param.nCount = 101;
        netlib::setText(param.szTabKey, tabKey());
        return netlib::encodeSearchNearByRequest(param);
    }
    if (kind < 92) {
        SRankParam param;
        fillHead(param);
        // Runs from -5 to 39, while ordinary submissions stop at 34, so some values asked about
        // lie beyond all but the extremes.
        param.nValue = pick(45) - 5;
        netlib::setText(param.szTabKey, tabKey());
        return netlib::encodeSearchRankOnceRequest(param);
    }
    if (kind < 97) {
        SGiftParam param;
        param.nArg0 = pick(10);
        param.nArg1 = pick(10);
        // Asking and confirming draw from the same four serials, so a confirmation can follow an
        // earlier request for the same gift.
        std::string serial = chance(20) ? "UNKNOWN" : kGiftSerials[pick(4)];
        netlib::setText(param.szGiftSn, serial);
        return chance(60) ? netlib::encodeGiftRequestRequest(param) : netlib::encodeGiftConfirmRequest(param);
    }
    if (chance(50)) {
        SChaptReqParam param;
        param.nID = chance(80) ? kChapterSet : 4;
        // kChapters holds each chapter as one packed number, which has to be split into the three
        // fields the request carries.
        SChaptID after = netlib::unpackChapter(chance(50) ? 0 : kChapters[pick(3)]);
        param.nMajor = after.nMajor;
        param.nMinor = after.nMinor;
        param.nSub = after.nSub;
        return netlib::encodeChaptRequestRequest(param);
    }
    SChaptURLParam param;
    param.nID = kChapterSet;
    SChaptID chapter = netlib::unpackChapter(chance(80) ? kChapters[pick(3)] : 5);
    param.nMajor = chapter.nMajor;
    param.nMinor = chapter.nMinor;
    param.nSub = chapter.nSub;
    return netlib::encodeChaptURLRequest(param);
}

void CommandStream::replied(const std::vector<uint8_t>& reply) {
    // A CreateUser reply: the header, then the new id (a failure is a one-byte code).
    if (m_pendingDevice.empty() || reply.size() != netlib::kHeaderSize + 4)
        return;
    int32_t userId = netlib::getI32(reply.data() + netlib::kHeaderSize);
    // A device may be remembered more than once, each time with the id its own reply gave.
    if (userId > 0)
        m_players.push_back({m_pendingDevice, userId});
}

} // namespace rankd::testing
