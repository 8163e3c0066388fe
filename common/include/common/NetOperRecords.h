// The records of the ranking service front: what the game hands to the send calls, what is queued for
// the worker thread, and the rows the worker leaves in the result lists.
//
// Every record is plain data, filled with zero bytes before use and copied by value; texts are
// NUL-terminated within their fields.
#pragma once

// The game has always called its plain records by these names, leading underscore and all.
// NOLINTBEGIN(bugprone-reserved-identifier)

// One best value of the player, as the game reports it.
struct _best_value {
    int caterogyID; // the play mode
    int hurdleID;   // the level within the mode
    int nValue;
    char szTabName[32]; // the value's name ("score"), at most 31 characters
    char cProp;         // '1' when a higher value is better, '0' when a lower one is
};

// One ranking table, named without a value.
struct _tab_name {
    int caterogyID;
    int hurdleID;
    char szTabName[16]; // at most 15 characters
};

// One ranking row, as the rank list draws it.
struct _cmd_res_rank {
    int nRank;  // 1 = best; negative = no rank
    int nValue; // the score
    char szUserName[64];
    char cSelf; // '1' for the requesting player's own row, else '0'
};

// Where one score places: c0 players better, c1 worse, c2 equal (as the server counts them).
struct _net_res_mycrank {
    int c0;
    int c1;
    int c2;
};

// The caller's record for the gift operations.
struct _spend_gift {
    int nArg0;
    int nArg1;
    char szGiftSn[32]; // the serial; its first 16 bytes are sent
};

struct _net_oper_cmd;

// Type 1: register the player. The context is a heap copy of the command that waits for the user id
// (made with new); the worker hands it to the callback, which queues a copy, and then deletes it.
struct _cmd_get_game_id {
    char szDevID[48];
    void (*pfnSaveID)(int userId);
    int (*pfnCallback)(_net_oper_cmd* context); // may be null
    _net_oper_cmd* pContext;                    // may be null
};

// The head of every command that acts for a registered player.
struct _cmd_user_head {
    int nGameID; // filled in by the worker from the running service's game id
    int nUserID;
    char szDevID[48];
};

// Type 2: give the player a new name.
struct _cmd_modify_username {
    _cmd_user_head head;
    char szUserName[32];                   // at most 31 characters
    void (*pfnSaveName)(const char* name); // called with the name once the server accepted it
};

inline constexpr int kNetOperMaxEntries = 8;

// Type 3: submit best values (filtered through the local cache first).
struct _cmd_set_bestvalue {
    _cmd_user_head head;
    _best_value values[kNetOperMaxEntries];
    int nCount; // 1 to 8
};

// Type 4: ask the server for the player's standing in some tables.
struct _cmd_get_bestvalue {
    _cmd_user_head head;
    _tab_name names[kNetOperMaxEntries];
    int nCount; // 1 to 8
};

// Type 5 (rows around the player, nCount odd) and type 6 (rows 1 to nCount).
struct _cmd_get_rank {
    _cmd_user_head head;
    int caterogyID;
    int hurdleID;
    char szTabName[32];  // at most 31 characters
    char szUserName[64]; // the player's name when the request was made
    int nCount;
};
using _cmd_get_myrank = _cmd_get_rank;
using _cmd_get_totalrank = _cmd_get_rank;

// Type 7: where one score would place.
struct _cmd_get_mycrank {
    _cmd_user_head head;
    int caterogyID;
    int hurdleID;
    char szTabName[32];
    char szUserName[64];
    char cProp;
    int nValue;
};

enum eNetOperCmdType : int {
    NET_OPER_GET_GAME_ID = 1,
    NET_OPER_MODIFY_USERNAME = 2,
    NET_OPER_SET_BESTVALUE = 3,
    NET_OPER_GET_BESTVALUE = 4,
    NET_OPER_GET_MYRANK = 5,
    NET_OPER_GET_TOTALRANK = 6,
    NET_OPER_GET_SCORERANK = 7,
};

// The queued record: a type and the command of that type. Records of types 2 to 7 share the head, so
// the worker can give a waiting command the user id that its registration brought.
struct _net_oper_cmd {
    int nType;
    union {
        _cmd_get_game_id getGameId;
        _cmd_user_head head;
        _cmd_modify_username modifyUserName;
        _cmd_set_bestvalue setBestValue;
        _cmd_get_bestvalue getBestValue;
        _cmd_get_myrank getMyRank;
        _cmd_get_totalrank getTotalRank;
        _cmd_get_mycrank getScoreRank;
    };
};

// NOLINTEND(bugprone-reserved-identifier)

// A record of zero bytes, the start of every command.
_net_oper_cmd NetOperEmptyCmd(int type);

// True for the types whose record starts with the user head.
inline bool NetOperHasUserHead(int type) {
    return type >= NET_OPER_MODIFY_USERNAME && type <= NET_OPER_GET_SCORERANK;
}
