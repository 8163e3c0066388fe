/*
 * Sets up one in-memory ranking server and judges how it treats each message handed to it, well
 * formed or not. The constructor builds store, service and handler in that order, registers a
 * player, and encodes sample messages that mostly speak for that player. An input then ends either
 * in a refusal, which needs a reason, or in a reply whose header is held against the request. The
 * store lasts as long as the object, so a change that gets through affects what later inputs meet.
 */
#include "fuzz/RequestFuzz.h"

#include "netlib/RequestCodec.h"
#include "netlib/TextField.h"
#include "netlib/WireBytes.h"
#include "srv/Log.h"

namespace rankd::testing {
namespace {

std::vector<uint8_t> bytesOf(const std::vector<char>& message) {
    return {message.begin(), message.end()};
}

// Fits the request structs that carry these three fields. The values match the player the
// constructor creates, so that a sample names a user and device the store holds together.
template <typename Param> void fillHead(Param& param, int32_t userId) {
    param.nGameID = 14;
    netlib::setText(param.szDevID, "fuzz-device");
    param.nUserID = userId;
}

} // namespace

RequestFuzzer::RequestFuzzer() {
    srv::Logger::setLevel(srv::LogLevel::Error); // refusals are the point here; keep the output readable
    m_store = SqliteStore::open(":memory:");
    // Gift asks come far faster than a guesser may make them: past the rate every gift path would be the
    // refusal alone.
    m_service = std::make_unique<RankService>(*m_store, std::vector<int32_t>{14}, TableLimits{}, 1000000);
    m_handler = std::make_unique<RankRequestHandler>(*m_service, 0x6B3C29D1u);
    // Filled in by createUser, which therefore has to run before the first sample that carries the
    // id.
    int32_t userId = 0;
    m_service->createUser(14, "fuzz-device", userId);
    TabSubmission tab{100, "14_1_1_score", '1'};
    std::vector<int8_t> codes;
    m_service->setMissionPoints({14, "fuzz-device", userId}, std::span<const TabSubmission>(&tab, 1), codes);
    m_store->addGift("FUZZGIFT", "content");

    SUserCreateParam create;
    create.nGameID = 14;
    netlib::setText(create.szDevID, "fuzz-device");
    m_samples.push_back(bytesOf(netlib::encodeCreateUserRequest(create)));
    SUserInfo rename;
    fillHead(rename, userId);
    netlib::setText(rename.szUserName, "name");
    m_samples.push_back(bytesOf(netlib::encodeModifyUserNameRequest(rename)));
    SPointSetParam points;
    fillHead(points, userId);
    points.vecTabs.resize(2);
    netlib::setText(points.vecTabs[0].szTabKey, "14_1_1_score");
    // 150 beats the seeded 100, so this sample improves a held value when it is fed unchanged to a
    // fresh server.
    points.vecTabs[0].cProp = '1';
    points.vecTabs[0].nValue = 150;
    netlib::setText(points.vecTabs[1].szTabKey, "14_3_1_time");
    points.vecTabs[1].cProp = '0';
    m_samples.push_back(bytesOf(netlib::encodeSetMissionPointsRequest(points)));
    SPointSearchRankParam ranks;
    fillHead(ranks, userId);
    // One table the seeding filled and one it did not, so a single request meets both cases.
    ranks.vecTabKeys = {"14_1_1_score", "14_9_9_none"};
    m_samples.push_back(bytesOf(netlib::encodeSearchUserRankRequest(ranks)));
    SPointSearchNtoMParam top;
    fillHead(top, userId);
    top.nFrom = 1;
    top.nTo = 7;
    netlib::setText(top.szTabKey, "14_1_1_score");
    m_samples.push_back(bytesOf(netlib::encodeSearchMultiPointsRequest(top)));
    SPointSearchNearByParam near;
    fillHead(near, userId);
    near.nCount = 7;
    netlib::setText(near.szTabKey, "14_1_1_score");
    m_samples.push_back(bytesOf(netlib::encodeSearchNearByRequest(near)));
    SGiftParam gift;
    netlib::setText(gift.szGiftSn, "FUZZGIFT");
    m_samples.push_back(bytesOf(netlib::encodeGiftRequestRequest(gift)));
    m_samples.push_back(bytesOf(netlib::encodeGiftConfirmRequest(gift)));
    SChaptReqParam chapters;
    m_samples.push_back(bytesOf(netlib::encodeChaptRequestRequest(chapters)));
    SChaptURLParam links;
    m_samples.push_back(bytesOf(netlib::encodeChaptURLRequest(links)));
    SRankParam once;
    fillHead(once, userId);
    once.nValue = 120;
    netlib::setText(once.szTabKey, "14_1_1_score");
    m_samples.push_back(bytesOf(netlib::encodeSearchRankOnceRequest(once)));
}

std::string RequestFuzzer::feed(const uint8_t* data, size_t size) {
    std::vector<char> reply;
    std::string why;
    // A refusal ends here and is not counted as answered.
    if (!m_handler->answer(data, size, reply, why))
        return why.empty() ? "refused without a reason" : "";
    ++m_answered;
    // The checks below read as far as offset 11, so a shorter reply has to stop here.
    if (reply.size() < 12)
        return "reply shorter than a header";
    const auto* bytes = reinterpret_cast<const uint8_t*>(reply.data());
    if (netlib::getU16(bytes + 2) != 0x1001)
        return "reply of the wrong type";
    // The size test comes first to keep the read at offset 4 inside the input.
    if (size < 12 || netlib::getI32(bytes + 4) != netlib::getI32(data + 4))
        return "reply to another command";
    // The announced length leaves out the 12 header bytes: a 16-byte reply must announce 4. A
    // negative length cannot match, since -1 wraps round to 11 and the reply has at least 12
    // bytes.
    if (static_cast<size_t>(netlib::getI32(bytes + 8)) + 12 != reply.size())
        return "reply header does not announce the reply's length";
    return "";
}

} // namespace rankd::testing
