/*
 * Turns a numbered command and its raw body into a call on RankService, and the outcome into reply
 * bytes. findRankCommand picks the row of kCommands for an id; the handler in that row decodes the
 * body, calls the service and encodes the answer. A handler returns false only when it does not
 * accept the body, leaving reply untouched, and true once reply is written, service errors
 * included. For a store failure, storeFailureReply builds the answer from the same row. Handlers
 * keep nothing between requests: what they decode and collect lives in their locals.
 */
#include "rankd/RankCommands.h"

#include "netlib/ReplyCodec.h"
#include "netlib/RequestCodec.h"
#include "netlib/TextField.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace rankd {
namespace {

// Works for request structs that carry szDevID, nGameID and nUserID. The device id's text is owned
// by the same object as the head built from it, so handlers keep the Head in a local until the
// service call has returned.
template <typename Param> struct Head {
    std::string deviceId;
    UserHead head;
    explicit Head(const Param& param) : deviceId(netlib::getText(param.szDevID)) {
        head = {param.nGameID, deviceId, param.nUserID};
    }
};

SPointSearchNtoMResult toWire(const RankRow& row) {
    SPointSearchNtoMResult out;
    out.nRank = row.rank;
    out.nValue = row.value;
    netlib::setText(out.szUserName, row.name);
    // The flag travels as the character '1' or '0', not as the number.
    out.cSelf = row.self ? '1' : '0';
    return out;
}

// Keeps the order of the rows; no rows give an empty list, which is still a successful answer.
std::vector<SPointSearchNtoMResult> toWire(const std::vector<RankRow>& rows) {
    std::vector<SPointSearchNtoMResult> out;
    out.reserve(rows.size());
    for (const RankRow& row : rows)
        out.push_back(toWire(row));
    return out;
}

// There is no user id to check yet, so this handler passes the game and device id on directly
// instead of through Head.
bool createUser(RankService& service, int32_t command, netlib::ByteView body, std::vector<char>& reply,
                const srv::RequestOrigin&) {
    SUserCreateParam param;
    if (!netlib::decodeCreateUserRequest(body, param))
        return false;
    int32_t userId = 0;
    int code = service.createUser(param.nGameID, netlib::getText(param.szDevID), userId);
    // Success and failure have different reply forms: only the first carries the new id, and only
    // the second names the command.
    reply = code == kResultOk ? netlib::encodeCreateUserReply(userId)
                              : netlib::encodeResultCodeReply(command, code);
    return true;
}

bool modifyUserName(RankService& service, int32_t command, netlib::ByteView body, std::vector<char>& reply,
                    const srv::RequestOrigin&) {
    SUserInfo param;
    if (!netlib::decodeModifyUserNameRequest(body, param))
        return false;
    Head<SUserInfo> head(param);
    // A name that fills all 32 bytes has no terminator and is one byte too long: refused as invalid.
    reply = netlib::encodeResultCodeReply(
        command, service.modifyUserName(head.head, netlib::getText(param.szUserName)));
    return true;
}

bool setMissionPoints(RankService& service, int32_t command, netlib::ByteView body, std::vector<char>& reply,
                      const srv::RequestOrigin&) {
    SPointSetParam param;
    if (!netlib::decodeSetMissionPointsRequest(body, param))
        return false;
    Head<SPointSetParam> head(param);
    // A request without tabs has no per-tab codes to answer with, so it gets one plain result code
    // and never reaches the service.
    if (param.vecTabs.empty()) {
        reply = netlib::encodeResultCodeReply(command, kResultInvalidArgument);
        return true;
    }
    std::vector<std::string> keys;
    // Reserving the full count keeps push_back from moving strings already stored. Anything in
    // tabs that refers to keys.back() would be left pointing at the old place otherwise, and for
    // the same reason keys has to outlive the service call.
    keys.reserve(param.vecTabs.size());
    std::vector<TabSubmission> tabs;
    for (const SPointPerTab& tab : param.vecTabs) {
        keys.push_back(netlib::getText(tab.szTabKey));
        tabs.push_back({tab.nValue, keys.back(), tab.cProp});
    }
    std::vector<int8_t> codes;
    // The service reports through codes alone. The reply is as long as that list, so a tab that
    // was refused shows as its own code and does not turn the whole reply into an error.
    service.setMissionPoints(head.head, tabs, codes);
    std::vector<eErrCode> wireCodes;
    wireCodes.reserve(codes.size());
    for (int8_t code : codes)
        wireCodes.push_back(static_cast<eErrCode>(code));
    reply = netlib::encodeSetMissionPointsReply(wireCodes);
    return true;
}

// A store failure fails every tab, as the service answers it.
std::vector<char> setMissionPointsFailed(int32_t command, netlib::ByteView body) {
    SPointSetParam param;
    // Decodes the body afresh, since the handler's own parameters are gone by now. A body that
    // does not decode or names no tabs leaves nothing to count, and gets the single code.
    if (!netlib::decodeSetMissionPointsRequest(body, param) || param.vecTabs.empty())
        return netlib::encodeResultCodeReply(command, kResultServerError);
    // A request with three tabs is answered with three server error codes, the same form a client
    // reads after a normal submission.
    return netlib::encodeSetMissionPointsReply(
        std::vector<eErrCode>(param.vecTabs.size(), static_cast<eErrCode>(kResultServerError)));
}

bool searchUserRank(RankService& service, int32_t command, netlib::ByteView body, std::vector<char>& reply,
                    const srv::RequestOrigin&) {
    SPointSearchRankParam param;
    if (!netlib::decodeSearchUserRankRequest(body, param))
        return false;
    Head<SPointSearchRankParam> head(param);
    if (param.vecTabKeys.empty()) {
        reply = netlib::encodeResultCodeReply(command, kResultInvalidArgument);
        return true;
    }
    // The views copy no text, so the keys in param must stay unchanged until the service call
    // returns.
    std::vector<std::string_view> keys(param.vecTabKeys.begin(), param.vecTabKeys.end());
    std::vector<UserRank> ranks;
    int code = service.searchUserRank(head.head, keys, ranks);
    // One code covers the whole query: if it is not kResultOk, whatever ranks holds is dropped and
    // the client gets the code alone.
    if (code != kResultOk) {
        reply = netlib::encodeResultCodeReply(command, code);
        return true;
    }
    std::vector<SPointSearchRankResult> results;
    results.reserve(ranks.size());
    for (const UserRank& rank : ranks)
        results.push_back({rank.rank, rank.value, rank.rankedPlayers, 0});
    reply = netlib::encodeSearchUserRankReply(results);
    return true;
}

// The bounds nFrom and nTo are passed on as the client sent them, without a check here; a range
// the service turns down comes back as its result code.
bool searchMultiPoints(RankService& service, int32_t command, netlib::ByteView body, std::vector<char>& reply,
                       const srv::RequestOrigin&) {
    SPointSearchNtoMParam param;
    if (!netlib::decodeSearchMultiPointsRequest(body, param))
        return false;
    Head<SPointSearchNtoMParam> head(param);
    std::vector<RankRow> rows;
    int code =
        service.searchMultiPoints(head.head, param.nFrom, param.nTo, netlib::getText(param.szTabKey), rows);
    reply = code == kResultOk ? netlib::encodeRowsReply(command, toWire(rows))
                              : netlib::encodeResultCodeReply(command, code);
    return true;
}

bool searchNearBy(RankService& service, int32_t command, netlib::ByteView body, std::vector<char>& reply,
                  const srv::RequestOrigin&) {
    SPointSearchNearByParam param;
    if (!netlib::decodeSearchNearByRequest(body, param))
        return false;
    Head<SPointSearchNearByParam> head(param);
    std::vector<RankRow> rows;
    int code = service.searchNearBy(head.head, param.nCount, netlib::getText(param.szTabKey), rows);
    // Shares its row format with searchMultiPoints; the command passed to the encoder is what
    // differs.
    reply = code == kResultOk ? netlib::encodeRowsReply(command, toWire(rows))
                              : netlib::encodeResultCodeReply(command, code);
    return true;
}

// Gift requests carry no device id, so no Head is built. The service gets the pair of numbers from
// the body and the origin of the request, which the ranking handlers ignore.
bool giftRequest(RankService& service, int32_t command, netlib::ByteView body, std::vector<char>& reply,
                 const srv::RequestOrigin& origin) {
    SGiftParam param;
    if (!netlib::decodeGiftRequest(body, param))
        return false;
    std::string content;
    int code =
        service.giftRequest(origin, param.nArg0, param.nArg1, netlib::getText(param.szGiftSn), content);
    // The length comes from the string itself, not from a terminator, and content has to live
    // until the encoder has run.
    reply = code == kResultOk
                ? netlib::encodeGiftRequestReply(0, content.data(), static_cast<int32_t>(content.size()))
                : netlib::encodeResultCodeReply(command, code);
    return true;
}

// Uses the same decoder as giftRequest, as both commands share one body layout. Success too is
// answered with a plain result code, because there is no content to return.
bool giftConfirm(RankService& service, int32_t command, netlib::ByteView body, std::vector<char>& reply,
                 const srv::RequestOrigin& origin) {
    SGiftParam param;
    if (!netlib::decodeGiftRequest(body, param))
        return false;
    reply = netlib::encodeResultCodeReply(
        command, service.giftConfirm(origin, param.nArg0, param.nArg1, netlib::getText(param.szGiftSn)));
    return true;
}

bool chapterList(RankService& service, int32_t command, netlib::ByteView body, std::vector<char>& reply,
                 const srv::RequestOrigin&) {
    SChaptReqParam param;
    if (!netlib::decodeChaptRequestRequest(body, param))
        return false;
    std::vector<int32_t> chapters;
    // The service deals in chapters packed into one integer. The three numbers are packed on the
    // way in, and each chapter found is unpacked again for the reply.
    int code =
        service.chapterList(param.nID, netlib::packChapter(param.nMajor, param.nMinor, param.nSub), chapters);
    if (code != kResultOk) {
        reply = netlib::encodeResultCodeReply(command, code);
        return true;
    }
    std::vector<SChaptID> ids;
    ids.reserve(chapters.size());
    for (int32_t packed : chapters)
        ids.push_back(netlib::unpackChapter(packed));
    reply = netlib::encodeChaptRequestReply(ids);
    return true;
}

bool chapterLinks(RankService& service, int32_t command, netlib::ByteView body, std::vector<char>& reply,
                  const srv::RequestOrigin&) {
    SChaptURLParam param;
    if (!netlib::decodeChaptURLRequest(body, param))
        return false;
    ChapterLinks links;
    int code =
        service.chapterLinks(param.nID, netlib::packChapter(param.nMajor, param.nMinor, param.nSub), links);
    if (code != kResultOk) {
        reply = netlib::encodeResultCodeReply(command, code);
        return true;
    }
    SChaptURLResult result;
    // Any nonzero flag becomes true on the wire, so the stored number itself does not reach the
    // client.
    result.bFlag = links.flag != 0;
    result.nValue = links.value;
    // The links are not used again after this, so their text is moved instead of copied.
    result.strUrl1 = std::move(links.url1);
    result.strUrl2 = std::move(links.url2);
    result.strUrl3 = std::move(links.url3);
    reply = netlib::encodeChaptURLReply(result);
    return true;
}

bool searchRankOnce(RankService& service, int32_t command, netlib::ByteView body, std::vector<char>& reply,
                    const srv::RequestOrigin&) {
    SRankParam param;
    if (!netlib::decodeSearchRankOnceRequest(body, param))
        return false;
    Head<SRankParam> head(param);
    RankCounts counts;
    int code = service.searchRankOnce(head.head, param.nValue, netlib::getText(param.szTabKey), counts);
    if (code != kResultOk) {
        reply = netlib::encodeResultCodeReply(command, code);
        return true;
    }
    SRankResult result;
    // The order on the wire is better, worse, equal, with the ties last; swapping two of them
    // would still compile and give clients wrong ranks.
    result.c0 = counts.better;
    result.c1 = counts.worse;
    result.c2 = counts.equal;
    reply = netlib::encodeSearchRankOnceReply(result);
    return true;
}

bool ping(RankService& service, int32_t command, netlib::ByteView body, std::vector<char>& reply,
          const srv::RequestOrigin&) {
    // A ping has no parameters, so a body with even one byte is refused like one that does not
    // decode.
    if (body.size != 0)
        return false;
    // The store is asked as well, so a server that runs but whose store does not answer reports a
    // server error.
    reply = netlib::encodeResultCodeReply(command, service.storeAnswers() ? kResultOk : kResultServerError);
    return true;
}

// A command is reachable only through its row here. The optional fourth entry builds the answer
// for a store failure; rows without it fall back to a plain result code in storeFailureReply.
constexpr RankCommand kCommands[] = {
    {CMD_CREATE_USER, "create_user", createUser},
    {CMD_MODIFY_USER_NAME, "modify_user_name", modifyUserName},
    {CMD_SET_MISSION_POINTS, "set_mission_points", setMissionPoints, setMissionPointsFailed},
    {CMD_SEARCH_USER_RANK, "search_user_rank", searchUserRank},
    {CMD_SEARCH_MULTI_POINTS, "search_multi_points", searchMultiPoints},
    {CMD_SEARCH_USER_NEARBY_POINTS, "search_nearby", searchNearBy},
    {CMD_GIFT_REQUEST, "gift_request", giftRequest},
    {CMD_GIFT_CONFIRM, "gift_confirm", giftConfirm},
    {CMD_CHAPT_REQUEST, "chapter_request", chapterList},
    {CMD_CHAPT_URL, "chapter_url", chapterLinks},
    {CMD_SEARCH_RANK_ONCE, "search_rank_once", searchRankOnce},
    {CMD_PING, "ping", ping},
};

} // namespace

// Searches the rows in order, so the first would win if an id appeared twice. The pointer leads
// into the constant table and stays valid for the life of the process; it is null for an unknown
// id, which callers must check first.
const RankCommand* findRankCommand(int32_t id) {
    const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [id](const RankCommand& c) { return c.id == id; });
    return found == std::end(kCommands) ? nullptr : found;
}

// Takes the original body because a failure answer may depend on it, as the one for mission points
// does with its number of tabs.
std::vector<char> storeFailureReply(const RankCommand& command, int32_t id, netlib::ByteView body) {
    return command.failed ? command.failed(id, body) : netlib::encodeResultCodeReply(id, kResultServerError);
}

} // namespace rankd
