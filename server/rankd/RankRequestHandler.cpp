#include "rankd/RankRequestHandler.h"

#include "netlib/MessageHeader.h"
#include "netlib/ReplyCodec.h"
#include "netlib/RequestCodec.h"
#include "netlib/TextField.h"

#include <string>

namespace rankd {
namespace {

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
    out.cSelf = row.self ? '1' : '0';
    return out;
}

std::vector<SPointSearchNtoMResult> toWire(const std::vector<RankRow>& rows) {
    std::vector<SPointSearchNtoMResult> out;
    out.reserve(rows.size());
    for (const RankRow& row : rows)
        out.push_back(toWire(row));
    return out;
}

} // namespace

bool RankRequestHandler::answer(const uint8_t* message, size_t length, std::vector<char>& reply,
                                std::string& why) {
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
    const int32_t command = header.nCmdID;
    auto malformed = [&]() {
        why = "malformed body of " + std::to_string(body.size) + " bytes for command " +
              std::to_string(command);
        return false;
    };

    switch (command) {
    case CMD_CREATE_USER: {
        SUserCreateParam param;
        if (!netlib::decodeCreateUserRequest(body, param))
            return malformed();
        int32_t userId = 0;
        int code = m_service.createUser(param.nGameID, netlib::getText(param.szDevID), userId);
        reply = code == kResultOk ? netlib::encodeCreateUserReply(userId)
                                  : netlib::encodeResultCodeReply(command, code);
        return true;
    }
    case CMD_MODIFY_USER_NAME: {
        SUserInfo param;
        if (!netlib::decodeModifyUserNameRequest(body, param))
            return malformed();
        Head<SUserInfo> head(param);
        // A name that fills all 32 bytes has no terminator and is one byte too long: refused as invalid.
        reply = netlib::encodeResultCodeReply(
            command, m_service.modifyUserName(head.head, netlib::getText(param.szUserName)));
        return true;
    }
    case CMD_SET_MISSION_POINTS: {
        SPointSetParam param;
        if (!netlib::decodeSetMissionPointsRequest(body, param))
            return malformed();
        Head<SPointSetParam> head(param);
        if (param.vecTabs.empty()) {
            reply = netlib::encodeResultCodeReply(command, kResultInvalidArgument);
            return true;
        }
        std::vector<std::string> keys;
        keys.reserve(param.vecTabs.size());
        std::vector<TabSubmission> tabs;
        for (const SPointPerTab& tab : param.vecTabs) {
            keys.push_back(netlib::getText(tab.szTabKey));
            tabs.push_back({tab.nValue, keys.back(), tab.cProp});
        }
        std::vector<int8_t> codes;
        m_service.setMissionPoints(head.head, tabs, codes);
        std::vector<eErrCode> wireCodes;
        wireCodes.reserve(codes.size());
        for (int8_t code : codes)
            wireCodes.push_back(static_cast<eErrCode>(code));
        reply = netlib::encodeSetMissionPointsReply(wireCodes);
        return true;
    }
    case CMD_SEARCH_USER_RANK: {
        SPointSearchRankParam param;
        if (!netlib::decodeSearchUserRankRequest(body, param))
            return malformed();
        Head<SPointSearchRankParam> head(param);
        if (param.vecTabKeys.empty()) {
            reply = netlib::encodeResultCodeReply(command, kResultInvalidArgument);
            return true;
        }
        std::vector<std::string_view> keys(param.vecTabKeys.begin(), param.vecTabKeys.end());
        std::vector<UserRank> ranks;
        int code = m_service.searchUserRank(head.head, keys, ranks);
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
    case CMD_SEARCH_MULTI_POINTS: {
        SPointSearchNtoMParam param;
        if (!netlib::decodeSearchMultiPointsRequest(body, param))
            return malformed();
        Head<SPointSearchNtoMParam> head(param);
        std::vector<RankRow> rows;
        int code = m_service.searchMultiPoints(head.head, param.nFrom, param.nTo,
                                               netlib::getText(param.szTabKey), rows);
        reply = code == kResultOk ? netlib::encodeRowsReply(command, toWire(rows))
                                  : netlib::encodeResultCodeReply(command, code);
        return true;
    }
    case CMD_SEARCH_USER_NEARBY_POINTS: {
        SPointSearchNearByParam param;
        if (!netlib::decodeSearchNearByRequest(body, param))
            return malformed();
        Head<SPointSearchNearByParam> head(param);
        std::vector<RankRow> rows;
        int code = m_service.searchNearBy(head.head, param.nCount, netlib::getText(param.szTabKey), rows);
        reply = code == kResultOk ? netlib::encodeRowsReply(command, toWire(rows))
                                  : netlib::encodeResultCodeReply(command, code);
        return true;
    }
    case CMD_GIFT_REQUEST: {
        SGiftParam param;
        if (!netlib::decodeGiftRequest(body, param))
            return malformed();
        std::string content;
        int code = m_service.giftRequest(param.nArg0, param.nArg1, netlib::getText(param.szGiftSn), content);
        reply = code == kResultOk
                    ? netlib::encodeGiftRequestReply(0, content.data(), static_cast<int32_t>(content.size()))
                    : netlib::encodeResultCodeReply(command, code);
        return true;
    }
    case CMD_GIFT_CONFIRM: {
        SGiftParam param;
        if (!netlib::decodeGiftRequest(body, param))
            return malformed();
        reply = netlib::encodeResultCodeReply(
            command, m_service.giftConfirm(param.nArg0, param.nArg1, netlib::getText(param.szGiftSn)));
        return true;
    }
    case CMD_CHAPT_REQUEST: {
        SChaptReqParam param;
        if (!netlib::decodeChaptRequestRequest(body, param))
            return malformed();
        std::vector<int32_t> chapters;
        int code = m_service.chapterList(
            param.nID, netlib::packChapter(param.nMajor, param.nMinor, param.nSub), chapters);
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
    case CMD_CHAPT_URL: {
        SChaptURLParam param;
        if (!netlib::decodeChaptURLRequest(body, param))
            return malformed();
        ChapterLinks links;
        int code = m_service.chapterLinks(param.nID,
                                          netlib::packChapter(param.nMajor, param.nMinor, param.nSub), links);
        if (code != kResultOk) {
            reply = netlib::encodeResultCodeReply(command, code);
            return true;
        }
        SChaptURLResult result;
        result.bFlag = links.flag != 0;
        result.nValue = links.value;
        result.strUrl1 = std::move(links.url1);
        result.strUrl2 = std::move(links.url2);
        result.strUrl3 = std::move(links.url3);
        reply = netlib::encodeChaptURLReply(result);
        return true;
    }
    case CMD_SEARCH_RANK_ONCE: {
        SRankParam param;
        if (!netlib::decodeSearchRankOnceRequest(body, param))
            return malformed();
        Head<SRankParam> head(param);
        RankCounts counts;
        int code = m_service.searchRankOnce(head.head, param.nValue, netlib::getText(param.szTabKey), counts);
        if (code != kResultOk) {
            reply = netlib::encodeResultCodeReply(command, code);
            return true;
        }
        SRankResult result;
        result.c0 = counts.better;
        result.c1 = counts.worse;
        result.c2 = counts.equal;
        reply = netlib::encodeSearchRankOnceReply(result);
        return true;
    }
    default:
        why = "unknown command " + std::to_string(command);
        return false;
    }
}

} // namespace rankd
