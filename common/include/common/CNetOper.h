// The ranking service's worker: a queue of commands, one thread that performs them against the ranking
// server, and the result lists that the scenes poll.
//
// DESIGN
// - The main thread queues records (PushCmd, normally through CGameBaseInfo) and never waits for the
//   network. The worker takes them in order and performs each as one or more blocking exchanges.
// - Two locks: m_cmdLock guards the queue, m_resLock the four result lists. The worker holds
//   m_resLock only while it appends all rows of one answer, so a reader sees an answer whole or not at
//   all; it never holds both locks.
// - A command that fails is logged and dropped; nothing is retried. The best-value cache changes only
//   for values the server accepted, so a failed submission is sent again with the next one.
// - Stop (and DestroyInstance, and the end of the process) lets the command in progress finish, drops
//   the rest and joins the worker.
// - When idle the worker sleeps on a condition variable: a queued command wakes it at once.
#pragma once

#include "common/NetOperRecords.h"
#include "netlib/ICmdManager.h"
#include "netlib/NetSettings.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The game's id at the ranking server, set by CGameBaseInfo::Start before the worker starts.
extern int g_nGameID;

class CNetOper {
public:
    // The process's service, created on first use. Main thread.
    static CNetOper* GetInstance();
    // Stops the service and forgets it; the next GetInstance makes a fresh one. Runs by itself at the
    // end of the process.
    static void DestroyInstance();

    ~CNetOper();
    CNetOper(const CNetOper&) = delete;
    CNetOper& operator=(const CNetOper&) = delete;

    // Creates the command interface for the server and starts the worker. The cache lives in the
    // writable directory as it is now. An empty host creates no interface: the worker then drops every
    // command. False (logged) when the service already runs.
    bool Start(const char* host, unsigned short port);
    bool Start(const netlib::RankServerSettings& settings);
    // Finishes the command in progress, drops what is still queued, joins the worker and releases the
    // command interface. Does nothing when not running.
    void Stop();
    // As Stop, but the exchange in progress is cut off rather than waited for (ICmdManager::Abort): for
    // a run that ends because it has waited for the server too long already.
    void StopAtOnce();
    bool IsRunning();

    // Queues a copy of the record. Any thread.
    void PushCmd(const _net_oper_cmd& cmd);
    // Waits until the queue is empty and no command is in progress; false when the limit passed first.
    bool WaitIdle(std::chrono::milliseconds limit);

    // Each takes the whole list out under the result lock and leaves it empty.
    std::vector<SPointSearchRankResult> TakeBestValueList(); // command 4
    std::vector<_cmd_res_rank> TakeMyRankList();             // command 5
    std::vector<_cmd_res_rank> TakeTotalRankList();          // command 6
    std::vector<_net_res_mycrank> TakeScoreRankList();       // command 7, at most one record

    // Asks the server for the gift's content and confirms it; 0 with the content copied into content
    // (NUL-terminated, cut to contentSize - 1 bytes), otherwise a result code (8: already used).
    // Blocks the calling thread; not to be called while the worker performs a command.
    int SpendGift(_spend_gift& gift, char* content, int contentSize);
    // Forgets a gift kept in the cache. Returns 0.
    int AfterSpendGift(_spend_gift& gift);

    // The cache file: the writable directory at Start followed by "NetBestValue.db".
    const std::string& GetCachePath() const { return m_strCachePath; }

private:
    CNetOper() = default;
    bool StartWorker(ICmdManager* manager);

    void NetOperRun();
    void Perform(_net_oper_cmd& cmd);
    static void Release(_net_oper_cmd& cmd);

    void GetGameID(_cmd_get_game_id& cmd);
    void ModifyUserName(const _cmd_modify_username& cmd);
    void SetBestValue(int type, const _cmd_set_bestvalue& record);
    void GetBestValue(const _cmd_get_bestvalue& cmd);
    void GetMyRank(const _cmd_get_myrank& cmd);
    void GetTotalRank(const _cmd_get_totalrank& cmd);
    void GetScoreRank(const _cmd_get_mycrank& cmd);
    void AppendRows(std::vector<_cmd_res_rank>& list, const std::vector<SPointSearchNtoMResult>& rows);

    static CNetOper* m_pInstance;

    ICmdManager* m_pCmdManager = nullptr;
    std::thread m_thread;
    bool m_bRunning = false; // guarded by m_cmdLock
    bool m_bBusy = false;    // a command is in progress; guarded by m_cmdLock
    std::mutex m_cmdLock;
    std::condition_variable m_cmdCond;  // something queued, or stop
    std::condition_variable m_idleCond; // a command finished
    std::deque<_net_oper_cmd> m_cmdList;

    std::mutex m_resLock;
    std::vector<SPointSearchRankResult> m_bestValueList;
    std::vector<_cmd_res_rank> m_myRankList;
    std::vector<_cmd_res_rank> m_totalRankList;
    std::vector<_net_res_mycrank> m_scoreRankList;

    std::string m_strCachePath;
    // The id the worker obtained from the server in this run: a registration queued before an earlier
    // one answered reuses it instead of creating a second player. Worker thread only.
    int m_nIssuedUserID = 0;
};
