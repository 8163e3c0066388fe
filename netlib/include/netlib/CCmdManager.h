// The ranking protocol's command manager: encodes each command, carries it over one DBTClient exchange
// and decodes the reply. Apart from what Abort needs (under its own lock) it holds no mutable state after
// init, so its commands may run on any one thread at a time; the process-wide instance is created and
// destroyed by the thread that starts and stops the ranking service.
#pragma once

#include "netlib/ICmdManager.h"
#include "netlib/NetSettings.h"

#include <mutex>
#include <string>

class CCmdManager : public ICmdManager {
public:
    // The process-wide instance, created and initialised on first call (null when init fails). Later
    // calls return it unchanged, whatever their arguments. The transport settings come from the
    // environment unless given.
    static CCmdManager* GetInstance(const char* host, unsigned short port);
    static CCmdManager* GetInstance(const netlib::RankServerSettings& settings);
    static void DestroyInstance();

    CCmdManager() = default;
    ~CCmdManager() override;
    CCmdManager(const CCmdManager&) = delete;
    CCmdManager& operator=(const CCmdManager&) = delete;

    // False when the host is empty. Otherwise stores the server address and starts the socket layer.
    bool init(const char* host, unsigned short port);
    bool init(const netlib::RankServerSettings& settings);
    // Stops the socket layer (once per successful init).
    void clear();

    int CreateUser(SUserCreateParam& param) override;
    int ModifyUserName(SUserInfo& param) override;
    int SetMissionPoints(SPointSetParam& param, std::vector<eErrCode>& codes) override;
    int SearchRankOnce(SRankParam& param, SRankResult& result) override;
    int SearchUserRank(SPointSearchRankParam& param, std::vector<SPointSearchRankResult>& results) override;
    int SearchMultiPoints(SPointSearchNtoMParam& param,
                          std::vector<SPointSearchNtoMResult>& results) override;
    int SearchUserNearByPoints(SPointSearchNearByParam& param,
                               std::vector<SPointSearchNearByResult>& results) override;
    int GiftRequest(SGiftParam& param, SGiftReply& reply) override;
    int GiftConfirm(SGiftParam& param) override;
    int ChaptRequest(SChaptReqParam& param, std::vector<SChaptID>& ids) override;
    int ChaptURL(SChaptURLParam& param, SChaptURLResult& result) override;
    void Abort() override;

    // One exchange: non-zero when a whole reply arrived, which then belongs to the caller (delete[]).
    // The request is enciphered in place.
    int CmdSender(char* request, int length, char*& reply, int& replyLength);

    // Decoders of the replies. Each takes the reply buffer (allocated with new[]) and its length, frees
    // the buffer on every path and returns the command's result.
    static int DecodeCreateUser(char* reply, int length);
    static int DecodeEditUserName(char* reply, int length);
    static int DecodeSetPoints(char* reply, int length, std::size_t tabCount, std::vector<eErrCode>& codes);
    static int DecodeSearchOnce(char* reply, int length, SRankResult& result);
    static int DecodeSearchRank(char* reply, int length, std::size_t keyCount,
                                std::vector<SPointSearchRankResult>& results);
    static int DecodeSearchNtoM(char* reply, int length, std::vector<SPointSearchNtoMResult>& results);
    static int DecodeSearchNearBy(char* reply, int length, std::vector<SPointSearchNearByResult>& results);
    static int DecodeGiftReq(char* reply, int length, SGiftReply& gift);
    static int DecodeGiftConf(char* reply, int length);
    static int DecodeChapReq(char* reply, int length, std::vector<SChaptID>& ids);
    static int DecodeChapURL(char* reply, int length, SChaptURLResult& result);

    const netlib::RankServerSettings& settings() const { return m_settings; }

    static CCmdManager* s_pInstance;

private:
    // Sends message and hands the reply (or null) to decode, which must free it; failure is returned
    // when no whole, non-empty reply arrived.
    template <typename Decode> int exchange(std::vector<char>& message, int failure, Decode decode);

    netlib::RankServerSettings m_settings;
    bool m_bStarted = false;
    std::mutex m_abortLock;
    bool m_bAborted = false; // guarded by m_abortLock
    int m_nLiveSocket = -1;  // the connection of the exchange in progress; guarded by m_abortLock
};
