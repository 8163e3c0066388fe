// The command interface of the ranking protocol. Every command is a blocking exchange on the calling
// thread (one connection per command) and returns a result code: 0 success, 5 failure on the client
// side (no connection, nothing received, malformed or unexpected reply), 7 invalid request (nothing
// sent), any other value as the server answered it. CreateUser returns the new user id, 0 on failure.
#pragma once

#include "netlib/ProtoRecords.h"

#include <vector>

class ICmdManager {
public:
    virtual ~ICmdManager() = default;

    virtual int CreateUser(SUserCreateParam& param) = 0;
    virtual int ModifyUserName(SUserInfo& param) = 0;
    // One code per tab is appended to codes, in tab order. No tabs: 7.
    virtual int SetMissionPoints(SPointSetParam& param, std::vector<eErrCode>& codes) = 0;
    virtual int SearchRankOnce(SRankParam& param, SRankResult& result) = 0;
    // One result per key is appended, in key order. No keys: 7.
    virtual int SearchUserRank(SPointSearchRankParam& param,
                               std::vector<SPointSearchRankResult>& results) = 0;
    virtual int SearchMultiPoints(SPointSearchNtoMParam& param,
                                  std::vector<SPointSearchNtoMResult>& results) = 0;
    // nCount must be positive and odd, else 7.
    virtual int SearchUserNearByPoints(SPointSearchNearByParam& param,
                                       std::vector<SPointSearchNearByResult>& results) = 0;
    virtual int GiftRequest(SGiftParam& param, SGiftReply& reply) = 0;
    virtual int GiftConfirm(SGiftParam& param) = 0;
    virtual int ChaptRequest(SChaptReqParam& param, std::vector<SChaptID>& ids) = 0;
    virtual int ChaptURL(SChaptURLParam& param, SChaptURLResult& result) = 0;

    // Cuts off the exchange in progress on another thread, which then fails as one whose server went
    // away, and fails every later command at once; any thread. A connect under way still runs to its
    // own time limit. For a program that must end now rather than after the server's silence.
    virtual void Abort() {}

    // The process-wide command manager (CCmdManager::GetInstance).
    static ICmdManager* GetInterfaceInstance(const char* host, unsigned short port);
    // Destroys the process-wide command manager; the argument is not used.
    static void DestroyInstance(ICmdManager* instance);
};
