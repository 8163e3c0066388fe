/*
 * Runs ranking commands one at a time on a worker thread, so that PushCmd does not wait for the
 * server. A queue under m_cmdLock carries the records to NetOperRun, and Perform picks the handler
 * by type. Registration and renaming answer through functions stored in the record, called on the
 * worker; rank and best-value rows gather in lists under m_resLock until a Take method empties
 * them. The manager pointer has no lock: it is set before the worker starts and destroyed after
 * the worker is joined.
 */
#include "common/CNetOper.h"

#include "NetOperHead.h"
#include "common/RankTableKey.h"
#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"
#include "netlib/CCmdManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

int g_nGameID = 0;

CNetOper* CNetOper::m_pInstance = nullptr;

_net_oper_cmd NetOperEmptyCmd(int type) {
    _net_oper_cmd cmd;
    // Zeroing the whole record leaves its function and context pointers null, which the handlers
    // test before use, and its counts at 0.
    std::memset(&cmd, 0, sizeof cmd);
    cmd.nType = type;
    return cmd;
}

CNetOper* CNetOper::GetInstance() {
    if (m_pInstance == nullptr) {
        m_pInstance = new CNetOper();
        // At exit the worker is joined by a handler registered here; only statics constructed before
        // it outlive it.
        static const bool registered = std::atexit([] { DestroyInstance(); }) == 0;
        (void)registered;
    }
    return m_pInstance;
}

void CNetOper::DestroyInstance() {
    if (m_pInstance != nullptr) {
        // The worker may still reach the instance (a registration's callback queues through it), so it
        // ends while the instance is still there.
        m_pInstance->Stop();
        delete m_pInstance;
        m_pInstance = nullptr;
    }
}

CNetOper::~CNetOper() {
    Stop();
    // Records queued before a Start that never came still own their registration contexts.
    for (_net_oper_cmd& cmd : m_cmdList) {
        Release(cmd);
    }
}

bool CNetOper::Start(const char* host, unsigned short port) {
    // Refused before a manager is obtained: StartWorker would replace the pointer the worker is
    // using and assign to a joinable std::thread, which ends the process.
    if (IsRunning()) {
        engine::logError("CNetOper: the ranking service is already running");
        return false;
    }
    const bool hasHost = host != nullptr && *host != '\0';
    // A null or empty host still starts the worker. Perform then takes each command off the queue
    // and releases it, so callers need no special case and the queue does not pile up.
    return StartWorker(hasHost ? ICmdManager::GetInterfaceInstance(host, port) : nullptr);
}

bool CNetOper::Start(const netlib::RankServerSettings& settings) {
    if (IsRunning()) {
        engine::logError("CNetOper: the ranking service is already running");
        return false;
    }
    return StartWorker(settings.host.empty() ? nullptr : CCmdManager::GetInstance(settings));
}

bool CNetOper::StartWorker(ICmdManager* manager) {
    m_pCmdManager = manager;
    if (m_pCmdManager == nullptr) {
        engine::logWarning("CNetOper: no ranking server address; ranking commands are dropped");
    }
    m_strCachePath = engine::FileUtils::getInstance().getWritablePath() + "NetBestValue.db";
    // An issued id is remembered for one run of the worker.
    m_nIssuedUserID = 0;
    {
        std::lock_guard lock(m_cmdLock);
        m_bRunning = true;
    }
    // Started last, so the worker sees the values written above; with m_bRunning still false it
    // would return at once.
    m_thread = std::thread([this] { NetOperRun(); });
    return true;
}

void CNetOper::Stop() {
    {
        std::lock_guard lock(m_cmdLock);
        if (!m_bRunning) {
            return;
        }
        // Changed under the lock: otherwise the worker could test the flag, miss the notification
        // and sleep on while the join waits for it.
        m_bRunning = false;
    }
    m_cmdCond.notify_all();
    // The command in progress is finished first. Stop must not be called from a callback, since
    // the worker would then join itself.
    m_thread.join();
    std::deque<_net_oper_cmd> dropped;
    {
        std::lock_guard lock(m_cmdLock);
        // Taken after the join, so a command queued by the last callback is included.
        dropped.swap(m_cmdList);
    }
    if (!dropped.empty()) {
        engine::logInfo("CNetOper: %zu queued ranking commands dropped at stop", dropped.size());
    }
    for (_net_oper_cmd& cmd : dropped) {
        Release(cmd);
    }
    if (m_pCmdManager != nullptr) {
        ICmdManager::DestroyInstance(m_pCmdManager);
        m_pCmdManager = nullptr;
    }
    // The queue was emptied here and not by the worker, so a thread in WaitIdle would otherwise
    // sleep until its limit.
    m_idleCond.notify_all();
}

void CNetOper::StopAtOnce() {
    if (!IsRunning()) {
        return;
    }
    if (m_pCmdManager != nullptr) {
        // Must come before Stop, which waits for the worker's current manager call and then
        // destroys the manager.
        m_pCmdManager->Abort();
    }
    Stop();
}

bool CNetOper::IsRunning() {
    std::lock_guard lock(m_cmdLock);
    return m_bRunning;
}

// The copy is shallow: with a registration record the queue takes over pContext, so the caller
// must neither delete it nor push the record twice. Records pushed before Start wait in the queue.
void CNetOper::PushCmd(const _net_oper_cmd& cmd) {
    {
        std::lock_guard lock(m_cmdLock);
        m_cmdList.push_back(cmd);
    }
    m_cmdCond.notify_one();
}

bool CNetOper::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_cmdLock);
    // An empty queue alone is not idle, as the last command may still be running. A command queued
    // by a callback counts too, because it enters the queue before m_bBusy is cleared. False means
    // the limit passed first.
    return m_idleCond.wait_for(lock, limit, [this] { return m_cmdList.empty() && !m_bBusy; });
}

void CNetOper::NetOperRun() {
    for (;;) {
        _net_oper_cmd cmd;
        {
            std::unique_lock lock(m_cmdLock);
            m_cmdCond.wait(lock, [this] { return !m_bRunning || !m_cmdList.empty(); });
            // Stopping goes before queued work; what is left in the queue is released by Stop.
            if (!m_bRunning) {
                return;
            }
            cmd = m_cmdList.front();
            m_cmdList.pop_front();
            // Set in the same locked step as the pop, so that WaitIdle cannot see an empty queue
            // and an idle worker in between.
            m_bBusy = true;
        }
        // Runs without the lock: a callback that calls PushCmd would otherwise deadlock, and other
        // threads would wait for the server.
        Perform(cmd);
        {
            std::lock_guard lock(m_cmdLock);
            m_bBusy = false;
        }
        m_idleCond.notify_all();
    }
}

void CNetOper::Perform(_net_oper_cmd& cmd) {
    if (m_pCmdManager == nullptr) {
        Release(cmd);
        return;
    }
    switch (cmd.nType) {
    case NET_OPER_GET_GAME_ID:
        GetGameID(cmd.getGameId);
        break;
    case NET_OPER_MODIFY_USERNAME:
        ModifyUserName(cmd.modifyUserName);
        break;
    case NET_OPER_SET_BESTVALUE:
        SetBestValue(cmd.nType, cmd.setBestValue);
        break;
    case NET_OPER_GET_BESTVALUE:
        GetBestValue(cmd.getBestValue);
        break;
    case NET_OPER_GET_MYRANK:
        GetMyRank(cmd.getMyRank);
        break;
    case NET_OPER_GET_TOTALRANK:
        GetTotalRank(cmd.getTotalRank);
        break;
    case NET_OPER_GET_SCORERANK:
        GetScoreRank(cmd.getScoreRank);
        break;
    default:
        engine::logWarning("CNetOper: ranking command of unknown type %d dropped", cmd.nType);
        break;
    }
}

void CNetOper::Release(_net_oper_cmd& cmd) {
    if (cmd.nType == NET_OPER_GET_GAME_ID) {
        delete cmd.getGameId.pContext;
        cmd.getGameId.pContext = nullptr;
    }
}

void CNetOper::GetGameID(_cmd_get_game_id& cmd) {
    // Several commands sent before the first id each queue a registration. If the first obtains 7,
    // the others reuse 7 and no further user is created. A failure stores 0, so the next
    // registration asks the server again.
    int userId = m_nIssuedUserID;
    if (userId == 0) {
        SUserCreateParam param;
        param.nGameID = g_nGameID;
        netlib::setText(param.szDevID, netlib::getText(cmd.szDevID));
        userId = m_pCmdManager->CreateUser(param);
        if (userId == 0) {
            engine::logWarning("CNetOper: registration failed; the command waiting for it is dropped");
        }
        m_nIssuedUserID = userId;
    }
    if (userId != 0) {
        if (cmd.pfnSaveID != nullptr) {
            cmd.pfnSaveID(userId);
        }
        if (cmd.pfnCallback != nullptr) {
            if (cmd.pContext != nullptr && NetOperHasUserHead(cmd.pContext->nType)) {
                // The waiting command was built while the id was still 0, so the new id is filled
                // in before it is sent on.
                cmd.pContext->head.nUserID = userId;
            }
            // The context is only lent to the callback, which must copy what it keeps: it is
            // deleted below, also after a failed registration.
            cmd.pfnCallback(cmd.pContext);
        }
    }
    delete cmd.pContext;
    cmd.pContext = nullptr;
}

void CNetOper::ModifyUserName(const _cmd_modify_username& cmd) {
    SUserInfo param;
    NetOperFillHead(param, cmd.head);
    std::memcpy(param.szUserName, cmd.szUserName, sizeof param.szUserName);
    // Ensures a terminated text even when the copied field is full.
    param.szUserName[sizeof param.szUserName - 1] = '\0';
    const int result = m_pCmdManager->ModifyUserName(param);
    if (result != 0) {
        engine::logWarning("CNetOper: name change failed with result %d; the old name stays", result);
        return;
    }
    if (cmd.pfnSaveName != nullptr) {
        cmd.pfnSaveName(param.szUserName);
    }
}

void CNetOper::GetBestValue(const _cmd_get_bestvalue& cmd) {
    SPointSearchRankParam param;
    NetOperFillHead(param, cmd.head);
    // A count outside the array's range would read past names; a negative one asks for nothing.
    const int count = std::clamp(cmd.nCount, 0, kNetOperMaxEntries);
    for (int i = 0; i < count; ++i) {
        const _tab_name& name = cmd.names[i];
        param.vecTabKeys.push_back(NetOperServerTableKey(g_nGameID, name.caterogyID, name.hurdleID,
                                                         netlib::getText(name.szTabName)));
    }
    std::vector<SPointSearchRankResult> results;
    const int result = m_pCmdManager->SearchUserRank(param, results);
    // A failure is logged without returning, so rows already placed in results are still appended.
    if (result != 0) {
        engine::logWarning("CNetOper: best-value query failed with result %d", result);
    }
    std::lock_guard lock(m_resLock);
    m_bestValueList.insert(m_bestValueList.end(), results.begin(), results.end());
}

void CNetOper::GetMyRank(const _cmd_get_myrank& cmd) {
    SPointSearchNearByParam param;
    NetOperFillHead(param, cmd.head);
    param.nCount = cmd.nCount;
    netlib::setText(param.szTabKey, NetOperServerTableKey(g_nGameID, cmd.caterogyID, cmd.hurdleID,
                                                          netlib::getText(cmd.szTabName)));
    std::vector<SPointSearchNearByResult> rows;
    const int result = m_pCmdManager->SearchUserNearByPoints(param, rows);
    if (result != 0) {
        engine::logWarning("CNetOper: rank query around the player failed with result %d", result);
        return;
    }
    AppendRows(m_myRankList, rows);
}

void CNetOper::GetTotalRank(const _cmd_get_totalrank& cmd) {
    SPointSearchNtoMParam param;
    NetOperFillHead(param, cmd.head);
    // A count of 10 asks for places 1 to 10.
    param.nFrom = 1;
    param.nTo = cmd.nCount;
    netlib::setText(param.szTabKey, NetOperServerTableKey(g_nGameID, cmd.caterogyID, cmd.hurdleID,
                                                          netlib::getText(cmd.szTabName)));
    std::vector<SPointSearchNtoMResult> rows;
    const int result = m_pCmdManager->SearchMultiPoints(param, rows);
    if (result != 0) {
        engine::logWarning("CNetOper: top rank query failed with result %d", result);
        rows.clear(); // a failed answer brings no rows, not half of them
    }
    AppendRows(m_totalRankList, rows);
}

void CNetOper::GetScoreRank(const _cmd_get_mycrank& cmd) {
    SRankParam param;
    NetOperFillHead(param, cmd.head);
    param.nValue = cmd.nValue;
    netlib::setText(param.szTabKey, NetOperServerTableKey(g_nGameID, cmd.caterogyID, cmd.hurdleID,
                                                          netlib::getText(cmd.szTabName)));
    SRankResult placement;
    const int result = m_pCmdManager->SearchRankOnce(param, placement);
    if (result != 0) {
        engine::logWarning("CNetOper: score placement failed with result %d", result);
        return;
    }
    std::lock_guard lock(m_resLock);
    // Only the newest placement is kept, unlike the other lists, which grow until taken. A failed
    // query leaves the previous one in place.
    m_scoreRankList.clear();
    m_scoreRankList.push_back({placement.c0, placement.c1, placement.c2});
}

// Serves near-by and top rows alike, which compiles because both result names denote one type.
// Rows are converted before locking, so the lock covers just the insertion.
void CNetOper::AppendRows(std::vector<_cmd_res_rank>& list, const std::vector<SPointSearchNtoMResult>& rows) {
    std::vector<_cmd_res_rank> converted;
    converted.reserve(rows.size());
    for (const SPointSearchNtoMResult& row : rows) {
        _cmd_res_rank out;
        std::memset(&out, 0, sizeof out);
        out.nRank = row.nRank;
        out.nValue = row.nValue;
        netlib::setText(out.szUserName, netlib::getText(row.szUserName));
        out.cSelf = row.cSelf;
        converted.push_back(out);
    }
    std::lock_guard lock(m_resLock);
    list.insert(list.end(), converted.begin(), converted.end());
}

std::vector<SPointSearchRankResult> CNetOper::TakeBestValueList() {
    std::lock_guard lock(m_resLock);
    // Reading and emptying are one locked step, so a row is neither delivered twice nor lost when
    // the worker appends at the same moment. Stop leaves the lists alone, so rows can still be
    // taken afterwards.
    return std::exchange(m_bestValueList, {});
}

std::vector<_cmd_res_rank> CNetOper::TakeMyRankList() {
    std::lock_guard lock(m_resLock);
    return std::exchange(m_myRankList, {});
}

std::vector<_cmd_res_rank> CNetOper::TakeTotalRankList() {
    std::lock_guard lock(m_resLock);
    return std::exchange(m_totalRankList, {});
}

std::vector<_net_res_mycrank> CNetOper::TakeScoreRankList() {
    std::lock_guard lock(m_resLock);
    // Holds at most one entry; empty when no placement has arrived since the last call.
    return std::exchange(m_scoreRankList, {});
}
