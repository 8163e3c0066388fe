// The game's side of the ranking service: the player's server identity and the send calls the scenes
// use. Every call returns at once; the worker of CNetOper performs the commands.
//
// A player without a user id is registered first: the wanted command rides along with the
// registration and is queued, with the new id, once the server has answered.
#pragma once

#include "common/NetOperRecords.h"
#include "netlib/NetSettings.h"

// The player's identity at the ranking server, mirroring the settings "GameFlag" and "GameUserName".
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the game has always used.
struct _game_base_info {
    int nUserID;         // 0 = not registered
    char szUserName[64]; // at most 63 characters
};

class CGameBaseInfo {
public:
    // Starts the ranking service for the game and loads the player's identity: a stored "GameFlag"
    // with the name "GameUserName" (default "----"), or, without one, a registration is queued and the
    // name stays empty. Main thread, once (again only after Stop).
    static void Start(const char* host, unsigned short port, int gameId);
    static void Start(const netlib::RankServerSettings& settings, int gameId);
    // Stops the service (CNetOper::DestroyInstance) and forgets the identity in memory.
    static void Stop();

    // Queues a registration; the callback, when given, gets the context once the id has arrived.
    static void SendCmdForGameFlag(int (*callback)(_net_oper_cmd*), _net_oper_cmd* context);

    // The send calls return 0 when the command was queued, -1 when it rides along with a registration,
    // 7 (logged, nothing queued) when the count is outside 1 to 8.
    static int SendCmdForModifyName(const char* name);
    static int SendCmdForSetBestValue(_best_value* values, int count);
    static int SendCmdForGetBestValue(_tab_name* names, int count);
    // count rows around the player (odd: as many above as below).
    static int SendCmdForGetMyRank(int caterogyID, int hurdleID, int count, const char* tabName);
    // Rows 1 to count.
    static int SendCmdForGetTotalRank(int caterogyID, int hurdleID, int count, const char* tabName);
    // Where value places; -1 and nothing queued while the player has no user id.
    static int SendCmdForGetScoreRank(int caterogyID, int hurdleID, int value, char prop,
                                      const char* tabName);

    // Run by the worker when the server has answered: keep the id or the accepted name, in memory and
    // in the settings store (written to its file at once). An accepted name also sets "bModify": the
    // player has renamed once and is not offered it again.
    static void SaveGameFlag(int userId);
    static void SaveGameUserName(const char* name);
    // Queues a copy of the waiting command; the context stays the caller's. Returns 0.
    static int CmdCallBack(_net_oper_cmd* context);

    // A copy of the identity. Any thread.
    static _game_base_info GetGameBaseInfo();

private:
    static bool Prepare(int gameId);
    static void LoadIdentity();
    static void RegisterWhenNew();
    static int Send(_net_oper_cmd& cmd);
};
