#include "RankCtlRun.h"

#include "netlib/TextField.h"

#include <cstdio>

namespace rankctl {
namespace {

template <typename Param> void fillHead(const Invocation& invocation, Param& param) {
    param.nGameID = invocation.gameId;
    netlib::setText(param.szDevID, invocation.devId);
    param.nUserID = invocation.userId;
}

void printRows(const std::vector<SPointSearchNtoMResult>& rows, std::ostream& out) {
    for (const SPointSearchNtoMResult& row : rows) {
        out << row.nRank << ' ' << row.nValue << ' ' << (row.cSelf == '1' ? '1' : '0') << ' '
            << netlib::getText(row.szUserName) << '\n';
    }
}

std::string hex(const char* data, std::int32_t size) {
    std::string text;
    char byte[3];
    for (std::int32_t i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(data[i]));
        text += byte;
    }
    return text;
}

} // namespace

int runInvocation(const Invocation& invocation, ICmdManager& commands, std::ostream& out) {
    switch (invocation.command) {
    case Command::CreateUser: {
        SUserCreateParam param;
        param.nGameID = invocation.gameId;
        netlib::setText(param.szDevID, invocation.devId);
        const int userId = commands.CreateUser(param);
        const int code = userId != 0 ? ERR_SUCCESS : ERR_CLIENT_FAILED;
        out << "code " << code << '\n';
        if (userId != 0) {
            out << userId << '\n';
        }
        return code;
    }
    case Command::Rename: {
        SUserInfo param;
        fillHead(invocation, param);
        netlib::setText(param.szUserName, invocation.name);
        const int code = commands.ModifyUserName(param);
        out << "code " << code << '\n';
        return code;
    }
    case Command::SetPoints: {
        SPointSetParam param;
        fillHead(invocation, param);
        param.vecTabs = invocation.tabs;
        std::vector<eErrCode> codes;
        const int code = commands.SetMissionPoints(param, codes);
        out << "code " << code << '\n';
        for (eErrCode tabCode : codes) {
            out << static_cast<int>(tabCode) << '\n';
        }
        return code;
    }
    case Command::RankOnce: {
        SRankParam param;
        fillHead(invocation, param);
        param.nValue = invocation.value;
        netlib::setText(param.szTabKey, invocation.tabKeys.front());
        SRankResult result;
        const int code = commands.SearchRankOnce(param, result);
        out << "code " << code << '\n';
        if (code == ERR_SUCCESS) {
            out << result.c0 << ' ' << result.c1 << ' ' << result.c2 << '\n';
        }
        return code;
    }
    case Command::UserRank: {
        SPointSearchRankParam param;
        fillHead(invocation, param);
        param.vecTabKeys = invocation.tabKeys;
        std::vector<SPointSearchRankResult> results;
        const int code = commands.SearchUserRank(param, results);
        out << "code " << code << '\n';
        for (const SPointSearchRankResult& r : results) {
            out << r.value0 << ' ' << r.value1 << ' ' << r.value2 << ' ' << r.value3 << '\n';
        }
        return code;
    }
    case Command::Top: {
        SPointSearchNtoMParam param;
        fillHead(invocation, param);
        param.nFrom = invocation.from;
        param.nTo = invocation.to;
        netlib::setText(param.szTabKey, invocation.tabKeys.front());
        std::vector<SPointSearchNtoMResult> rows;
        const int code = commands.SearchMultiPoints(param, rows);
        out << "code " << code << '\n';
        printRows(rows, out);
        return code;
    }
    case Command::Nearby: {
        SPointSearchNearByParam param;
        fillHead(invocation, param);
        param.nCount = invocation.count;
        netlib::setText(param.szTabKey, invocation.tabKeys.front());
        std::vector<SPointSearchNearByResult> rows;
        const int code = commands.SearchUserNearByPoints(param, rows);
        out << "code " << code << '\n';
        printRows(rows, out);
        return code;
    }
    case Command::GiftRequest: {
        SGiftParam param = invocation.gift;
        SGiftReply reply;
        const int code = commands.GiftRequest(param, reply);
        out << "code " << code << '\n';
        if (code == ERR_SUCCESS) {
            out << reply.nCode << ' ' << reply.nSize << ' ' << hex(reply.pData.get(), reply.nSize) << '\n';
        }
        return code;
    }
    case Command::GiftConfirm: {
        SGiftParam param = invocation.gift;
        const int code = commands.GiftConfirm(param);
        out << "code " << code << '\n';
        return code;
    }
    }
    return ERR_CLIENT_FAILED;
}

} // namespace rankctl
