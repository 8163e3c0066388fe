#include "common/CGameBaseInfo.h"

#include "base/Utf8.h"
#include "common/CNetOper.h"
#include "common/DevId.h"
#include "engine/Logger.hpp"
#include "engine/SettingsStore.hpp"
#include "netlib/TextField.h"

#include <cstring>
#include <mutex>

namespace {

constexpr const char* kGameFlagKey = "GameFlag";
constexpr const char* kUserNameKey = "GameUserName";
constexpr const char* kUnnamed = "----";
constexpr const char* kRenamedKey = "bModify";

// The worker writes the identity when the server answers while the main thread reads it for every
// send call; this lock covers both. It is never held while a CNetOper lock is taken.
std::mutex g_infoLock;
_game_base_info g_stGameBaseInfo{};

// Copies at most N - 1 bytes of text into the field without cutting a UTF-8 character in two, so that
// a long name stays valid text (the server refuses invalid UTF-8).
template <std::size_t N> void SetNameText(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    if (text == nullptr) {
        return;
    }
    const std::string_view whole(text, strnlen(text, N));
    std::memcpy(field, text, base::utf8::fitLength(whole, N - 1));
}

void FillHead(_cmd_user_head& head) {
    netlib::setText(head.szDevID, zelmora::common::getDevId()); // at most 47 characters
}

bool ValidCount(int count, const char* what) {
    if (count >= 1 && count <= kNetOperMaxEntries) {
        return true;
    }
    engine::logError("CGameBaseInfo: %s with %d entries refused (1 to %d)", what, count, kNetOperMaxEntries);
    return false;
}

} // namespace

void CGameBaseInfo::Start(const char* host, unsigned short port, int gameId) {
    if (Prepare(gameId) && CNetOper::GetInstance()->Start(host, port)) {
        RegisterWhenNew();
    }
}

void CGameBaseInfo::Start(const netlib::RankServerSettings& settings, int gameId) {
    if (Prepare(gameId) && CNetOper::GetInstance()->Start(settings)) {
        RegisterWhenNew();
    }
}

bool CGameBaseInfo::Prepare(int gameId) {
    if (CNetOper::GetInstance()->IsRunning()) {
        engine::logError("CGameBaseInfo: the ranking service is already running");
        return false;
    }
    // Both are set before the worker starts, which is what makes them safe for it to read.
    g_nGameID = gameId;
    LoadIdentity();
    return true;
}

void CGameBaseInfo::RegisterWhenNew() {
    if (GetGameBaseInfo().nUserID == 0) {
        SendCmdForGameFlag(nullptr, nullptr);
    }
}

void CGameBaseInfo::Stop() {
    CNetOper::DestroyInstance();
    std::lock_guard lock(g_infoLock);
    g_stGameBaseInfo = {};
}

void CGameBaseInfo::LoadIdentity() {
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    const int userId = settings.getIntegerForKey(kGameFlagKey, 0);
    const std::string name = userId != 0 ? settings.getStringForKey(kUserNameKey, kUnnamed) : std::string();
    std::lock_guard lock(g_infoLock);
    g_stGameBaseInfo = {};
    g_stGameBaseInfo.nUserID = userId;
    SetNameText(g_stGameBaseInfo.szUserName, name.c_str());
}

void CGameBaseInfo::SendCmdForGameFlag(int (*callback)(_net_oper_cmd*), _net_oper_cmd* context) {
    _net_oper_cmd cmd = NetOperEmptyCmd(NET_OPER_GET_GAME_ID);
    netlib::setText(cmd.getGameId.szDevID, zelmora::common::getDevId());
    cmd.getGameId.pfnSaveID = &CGameBaseInfo::SaveGameFlag;
    cmd.getGameId.pfnCallback = callback;
    cmd.getGameId.pContext = context;
    CNetOper::GetInstance()->PushCmd(cmd);
}

int CGameBaseInfo::Send(_net_oper_cmd& cmd) {
    FillHead(cmd.head);
    const int userId = GetGameBaseInfo().nUserID;
    if (userId != 0) {
        cmd.head.nUserID = userId;
        CNetOper::GetInstance()->PushCmd(cmd);
        return 0;
    }
    SendCmdForGameFlag(&CGameBaseInfo::CmdCallBack, new _net_oper_cmd(cmd));
    return -1;
}

int CGameBaseInfo::SendCmdForModifyName(const char* name) {
    _net_oper_cmd cmd = NetOperEmptyCmd(NET_OPER_MODIFY_USERNAME);
    SetNameText(cmd.modifyUserName.szUserName, name);
    cmd.modifyUserName.pfnSaveName = &CGameBaseInfo::SaveGameUserName;
    return Send(cmd);
}

int CGameBaseInfo::SendCmdForSetBestValue(_best_value* values, int count) {
    if (values == nullptr || !ValidCount(count, "best-value submission")) {
        return ERR_INVALID_REQUEST;
    }
    _net_oper_cmd cmd = NetOperEmptyCmd(NET_OPER_SET_BESTVALUE);
    for (int i = 0; i < count; ++i) {
        _best_value& entry = cmd.setBestValue.values[i];
        entry.caterogyID = values[i].caterogyID;
        entry.hurdleID = values[i].hurdleID;
        entry.nValue = values[i].nValue;
        netlib::setText(entry.szTabName, netlib::getText(values[i].szTabName));
        entry.cProp = values[i].cProp;
    }
    cmd.setBestValue.nCount = count;
    return Send(cmd);
}

int CGameBaseInfo::SendCmdForGetBestValue(_tab_name* names, int count) {
    if (names == nullptr || !ValidCount(count, "best-value query")) {
        return ERR_INVALID_REQUEST;
    }
    _net_oper_cmd cmd = NetOperEmptyCmd(NET_OPER_GET_BESTVALUE);
    for (int i = 0; i < count; ++i) {
        _tab_name& entry = cmd.getBestValue.names[i];
        entry.caterogyID = names[i].caterogyID;
        entry.hurdleID = names[i].hurdleID;
        netlib::setText(entry.szTabName, netlib::getText(names[i].szTabName));
    }
    cmd.getBestValue.nCount = count;
    return Send(cmd);
}

namespace {
_net_oper_cmd RankCmd(int type, int caterogyID, int hurdleID, int count, const char* tabName) {
    _net_oper_cmd cmd = NetOperEmptyCmd(type);
    _cmd_get_rank& rank = cmd.getMyRank;
    rank.caterogyID = caterogyID;
    rank.hurdleID = hurdleID;
    netlib::setText(rank.szTabName, tabName);
    SetNameText(rank.szUserName, CGameBaseInfo::GetGameBaseInfo().szUserName);
    rank.nCount = count;
    return cmd;
}
} // namespace

int CGameBaseInfo::SendCmdForGetMyRank(int caterogyID, int hurdleID, int count, const char* tabName) {
    _net_oper_cmd cmd = RankCmd(NET_OPER_GET_MYRANK, caterogyID, hurdleID, count, tabName);
    return Send(cmd);
}

int CGameBaseInfo::SendCmdForGetTotalRank(int caterogyID, int hurdleID, int count, const char* tabName) {
    _net_oper_cmd cmd = RankCmd(NET_OPER_GET_TOTALRANK, caterogyID, hurdleID, count, tabName);
    return Send(cmd);
}

int CGameBaseInfo::SendCmdForGetScoreRank(int caterogyID, int hurdleID, int value, char prop,
                                          const char* tabName) {
    const _game_base_info info = GetGameBaseInfo();
    if (info.nUserID == 0) {
        return -1;
    }
    _net_oper_cmd cmd = NetOperEmptyCmd(NET_OPER_GET_SCORERANK);
    _cmd_get_mycrank& rank = cmd.getScoreRank;
    FillHead(rank.head);
    rank.head.nUserID = info.nUserID;
    rank.caterogyID = caterogyID;
    rank.hurdleID = hurdleID;
    netlib::setText(rank.szTabName, tabName);
    SetNameText(rank.szUserName, info.szUserName);
    rank.cProp = prop;
    rank.nValue = value;
    CNetOper::GetInstance()->PushCmd(cmd);
    return 0;
}

void CGameBaseInfo::SaveGameFlag(int userId) {
    {
        std::lock_guard lock(g_infoLock);
        g_stGameBaseInfo.nUserID = userId;
    }
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    settings.setIntegerForKey(kGameFlagKey, userId);
    // The server will not issue this id again: it must survive a crash. A failed flush is logged and the
    // id stays in memory for the next one.
    (void)settings.flush();
}

void CGameBaseInfo::SaveGameUserName(const char* name) {
    {
        std::lock_guard lock(g_infoLock);
        SetNameText(g_stGameBaseInfo.szUserName, name);
    }
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    settings.setStringForKey(kUserNameKey, name != nullptr ? name : "");
    // The player renames once: the front end offers it no more once the server has taken a name.
    settings.setBoolForKey(kRenamedKey, true);
    // A failed flush is logged and the name stays in memory for the next one.
    (void)settings.flush();
}

int CGameBaseInfo::CmdCallBack(_net_oper_cmd* context) {
    if (context != nullptr) {
        CNetOper::GetInstance()->PushCmd(*context);
    }
    return 0;
}

_game_base_info CGameBaseInfo::GetGameBaseInfo() {
    std::lock_guard lock(g_infoLock);
    return g_stGameBaseInfo;
}
