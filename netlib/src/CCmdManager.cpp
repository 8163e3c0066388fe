/*
 * Runs the ranking protocol's commands from the client side, each as one blocking request and
 * reply over a connection of its own. A command method encodes its parameters, exchange() has
 * CmdSender carry the bytes, and the matching Decode method takes ownership of the raw reply and
 * passes it to the reply codec. A single shared instance holds the server settings, which have to
 * be in place before a command is sent. Abort() may interrupt a running exchange from another
 * thread; the abort flag and the live descriptor they share are guarded by m_abortLock.
 */
#include "netlib/CCmdManager.h"

#include "netlib/DBTClient.h"
#include "netlib/ReplyCodec.h"
#include "netlib/RequestCodec.h"
#include "netlib/SWL_Public.h"

#include <memory>
#include <sys/socket.h>

CCmdManager* CCmdManager::s_pInstance = nullptr;

ICmdManager* ICmdManager::GetInterfaceInstance(const char* host, unsigned short port) {
    return CCmdManager::GetInstance(host, port);
}

// The argument is ignored: whatever pointer is passed, even null, the one shared instance is
// destroyed.
void ICmdManager::DestroyInstance(ICmdManager* /*instance*/) {
    CCmdManager::DestroyInstance();
}

CCmdManager* CCmdManager::GetInstance(const char* host, unsigned short port) {
    netlib::RankServerSettings settings;
    settings.transport = netlib::transportSettingsFromEnvironment();
    // A null host becomes an empty string, which init() refuses, so no instance is created from
    // it.
    settings.host = host != nullptr ? host : "";
    settings.port = port;
    return GetInstance(settings);
}

// The settings count only for the call that creates the instance; later calls return the existing
// one even when theirs differ. The pointer is stored only after init() succeeds, so a failed
// attempt leaves it null and the next call tries again.
CCmdManager* CCmdManager::GetInstance(const netlib::RankServerSettings& settings) {
    if (s_pInstance == nullptr) {
        auto* created = new CCmdManager();
        if (!created->init(settings)) {
            delete created;
            return nullptr;
        }
        s_pInstance = created;
    }
    return s_pInstance;
}

// Pointers handed out earlier are invalid afterwards. The destructor calls clear() a second time,
// which does nothing because m_bStarted is already false.
void CCmdManager::DestroyInstance() {
    if (s_pInstance != nullptr) {
        s_pInstance->clear();
        delete s_pInstance;
        s_pInstance = nullptr;
    }
}

CCmdManager::~CCmdManager() {
    clear();
}

bool CCmdManager::init(const char* host, unsigned short port) {
    netlib::RankServerSettings settings;
    settings.transport = netlib::transportSettingsFromEnvironment();
    settings.host = host != nullptr ? host : "";
    settings.port = port;
    return init(settings);
}

// An empty host is refused before anything changes. Calling it again replaces the settings but
// does not start the socket layer twice, so the single SWL_Quit() in clear() stays balanced.
bool CCmdManager::init(const netlib::RankServerSettings& settings) {
    if (settings.host.empty()) {
        return false;
    }
    m_settings = settings;
    if (!m_bStarted) {
        SWL_Init();
        m_bStarted = true;
    }
    return true;
}

void CCmdManager::clear() {
    if (m_bStarted) {
        SWL_Quit();
        m_bStarted = false;
    }
}

// Returns 0 when aborted or not connected, leaving reply and replyLength as the caller set them;
// otherwise the result of SendAndRecv. The lock is held only around the flag and descriptor, never
// during connecting or waiting, so that Abort() can get in meanwhile.
int CCmdManager::CmdSender(char* request, int length, char*& reply, int& replyLength) {
    {
        std::lock_guard lock(m_abortLock);
        if (m_bAborted) {
            return 0;
        }
    }
    DBTClient client(m_settings.host.c_str(), m_settings.port, m_settings.transport);
    if (!client.Connect()) {
        return 0;
    }
    {
        // The flag is read again because an Abort() during Connect() had no descriptor of this
        // exchange to shut down. Checking and publishing under one lock leaves no gap: Abort()
        // either came first and is seen here, or comes later and finds the descriptor.
        std::lock_guard lock(m_abortLock);
        if (m_bAborted) {
            return 0; // cut off while it connected
        }
        m_nLiveSocket = client.GetSocket();
    }
    const int done = client.SendAndRecv(request, length, &reply, &replyLength);
    // Forgotten before the client closes it, so that Abort never reaches a descriptor used again.
    std::lock_guard lock(m_abortLock);
    // The lock is declared after client and so is released before client is destroyed; by then the
    // slot already holds -1.
    m_nLiveSocket = -1;
    return done;
}

// Once the flag is set, CmdSender returns 0 before connecting. The socket is shut down but not
// closed, since the descriptor still belongs to the DBTClient in CmdSender.
void CCmdManager::Abort() {
    std::lock_guard lock(m_abortLock);
    m_bAborted = true;
    if (m_nLiveSocket >= 0) {
        // Wakes the exchange's wait at once: its receive sees the end of the stream.
        ::shutdown(m_nLiveSocket, SHUT_RDWR);
    }
}

// Returns failure when no reply came, otherwise whatever decode returns. Decode must free the
// reply, which is why each lambda passes it straight to a Decode method.
template <typename Decode> int CCmdManager::exchange(std::vector<char>& message, int failure, Decode decode) {
    char* reply = nullptr;
    int replyLength = 0;
    const int sent = CmdSender(message.data(), static_cast<int>(message.size()), reply, replyLength);
    if (sent == 0 || reply == nullptr || replyLength == 0) {
        // Decode is not reached on this path, so a buffer left by a failed exchange is freed here;
        // deleting null does nothing.
        delete[] reply;
        return failure;
    }
    return decode(reply, replyLength);
}

namespace {

// Frees a reply on every path of a decoder.
using ReplyBuffer = std::unique_ptr<char[]>;

const std::uint8_t* bytes(const ReplyBuffer& reply) {
    return reinterpret_cast<const std::uint8_t*>(reply.get());
}

// A negative length becomes 0; cast directly, -1 would turn into the largest size_t and defeat the
// codec's length checks.
std::size_t size(int length) {
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

// The sign is tested as well as the remainder: 5 passes, while 4, 0 and -3 fail.
bool isPositiveOdd(std::int32_t count) {
    return count > 0 && count % 2 == 1;
}

} // namespace

// The result is a user id, so failure is 0 here; ERR_CLIENT_FAILED (5) would read as user 5.
int CCmdManager::CreateUser(SUserCreateParam& param) {
    std::vector<char> message = netlib::encodeCreateUserRequest(param);
    return exchange(message, 0, [](char* reply, int length) { return DecodeCreateUser(reply, length); });
}

int CCmdManager::ModifyUserName(SUserInfo& param) {
    std::vector<char> message = netlib::encodeModifyUserNameRequest(param);
    return exchange(message, ERR_CLIENT_FAILED,
                    [](char* reply, int length) { return DecodeEditUserName(reply, length); });
}

int CCmdManager::SetMissionPoints(SPointSetParam& param, std::vector<eErrCode>& codes) {
    // An empty request is refused before any connection is made.
    if (param.vecTabs.empty()) {
        return ERR_INVALID_REQUEST;
    }
    std::vector<char> message = netlib::encodeSetMissionPointsRequest(param);
    // The reply is checked against the number of tabs sent. The lambda can capture by reference
    // because exchange() calls it before returning.
    const std::size_t tabCount = param.vecTabs.size();
    return exchange(message, ERR_CLIENT_FAILED,
                    [&](char* reply, int length) { return DecodeSetPoints(reply, length, tabCount, codes); });
}

int CCmdManager::SearchRankOnce(SRankParam& param, SRankResult& result) {
    std::vector<char> message = netlib::encodeSearchRankOnceRequest(param);
    return exchange(message, ERR_CLIENT_FAILED,
                    [&](char* reply, int length) { return DecodeSearchOnce(reply, length, result); });
}

int CCmdManager::SearchUserRank(SPointSearchRankParam& param, std::vector<SPointSearchRankResult>& results) {
    if (param.vecTabKeys.empty()) {
        return ERR_INVALID_REQUEST;
    }
    std::vector<char> message = netlib::encodeSearchUserRankRequest(param);
    // Kept for the decoder, which accepts one result for each key asked.
    const std::size_t keyCount = param.vecTabKeys.size();
    return exchange(message, ERR_CLIENT_FAILED, [&](char* reply, int length) {
        return DecodeSearchRank(reply, length, keyCount, results);
    });
}

int CCmdManager::SearchMultiPoints(SPointSearchNtoMParam& param,
                                   std::vector<SPointSearchNtoMResult>& results) {
    std::vector<char> message = netlib::encodeSearchMultiPointsRequest(param);
    return exchange(message, ERR_CLIENT_FAILED,
                    [&](char* reply, int length) { return DecodeSearchNtoM(reply, length, results); });
}

int CCmdManager::SearchUserNearByPoints(SPointSearchNearByParam& param,
                                        std::vector<SPointSearchNearByResult>& results) {
    // A count that is not positive and odd is answered locally, without contacting the server.
    if (!isPositiveOdd(param.nCount)) {
        return ERR_INVALID_REQUEST;
    }
    std::vector<char> message = netlib::encodeSearchNearByRequest(param);
    return exchange(message, ERR_CLIENT_FAILED,
                    [&](char* reply, int length) { return DecodeSearchNearBy(reply, length, results); });
}

int CCmdManager::GiftRequest(SGiftParam& param, SGiftReply& reply) {
    std::vector<char> message = netlib::encodeGiftRequestRequest(param);
    // The lambda calls the raw buffer answer because reply is already the caller's output record.
    return exchange(message, ERR_CLIENT_FAILED,
                    [&](char* answer, int length) { return DecodeGiftReq(answer, length, reply); });
}

// Takes the same parameter record as GiftRequest, but the answer is only a result code.
int CCmdManager::GiftConfirm(SGiftParam& param) {
    std::vector<char> message = netlib::encodeGiftConfirmRequest(param);
    return exchange(message, ERR_CLIENT_FAILED,
                    [](char* reply, int length) { return DecodeGiftConf(reply, length); });
}

int CCmdManager::ChaptRequest(SChaptReqParam& param, std::vector<SChaptID>& ids) {
    std::vector<char> message = netlib::encodeChaptRequestRequest(param);
    return exchange(message, ERR_CLIENT_FAILED,
                    [&](char* reply, int length) { return DecodeChapReq(reply, length, ids); });
}

int CCmdManager::ChaptURL(SChaptURLParam& param, SChaptURLResult& result) {
    std::vector<char> message = netlib::encodeChaptURLRequest(param);
    return exchange(message, ERR_CLIENT_FAILED,
                    [&](char* reply, int length) { return DecodeChapURL(reply, length, result); });
}

// The reply must come from new[], as ReplyBuffer releases it with delete[] when the method
// returns. The other Decode methods take ownership in the same way.
int CCmdManager::DecodeCreateUser(char* reply, int length) {
    const ReplyBuffer owned(reply);
    return netlib::decodeCreateUserReply(bytes(owned), size(length));
}

int CCmdManager::DecodeEditUserName(char* reply, int length) {
    const ReplyBuffer owned(reply);
    // The command code is passed along so that a reply to a different command is rejected.
    return netlib::decodeResultCodeReply(bytes(owned), size(length), CMD_MODIFY_USER_NAME);
}

int CCmdManager::DecodeSetPoints(char* reply, int length, std::size_t tabCount,
                                 std::vector<eErrCode>& codes) {
    const ReplyBuffer owned(reply);
    return netlib::decodeSetMissionPointsReply(bytes(owned), size(length), tabCount, codes);
}

int CCmdManager::DecodeSearchOnce(char* reply, int length, SRankResult& result) {
    const ReplyBuffer owned(reply);
    return netlib::decodeSearchRankOnceReply(bytes(owned), size(length), result);
}

// With keyCount 3 a full body is 3 * 16 = 48 bytes; a 1-byte body is a result code instead.
int CCmdManager::DecodeSearchRank(char* reply, int length, std::size_t keyCount,
                                  std::vector<SPointSearchRankResult>& results) {
    const ReplyBuffer owned(reply);
    return netlib::decodeSearchUserRankReply(bytes(owned), size(length), keyCount, results);
}

// The number of rows follows from the body size: 88 bytes give two 44-byte rows, and an empty body
// is a success with none.
int CCmdManager::DecodeSearchNtoM(char* reply, int length, std::vector<SPointSearchNtoMResult>& results) {
    const ReplyBuffer owned(reply);
    return netlib::decodeRowsReply(bytes(owned), size(length), CMD_SEARCH_MULTI_POINTS, results);
}

// Shares the row decoder with DecodeSearchNtoM, which works only while both result names denote
// the same type; just the expected command differs.
int CCmdManager::DecodeSearchNearBy(char* reply, int length, std::vector<SPointSearchNearByResult>& results) {
    const ReplyBuffer owned(reply);
    return netlib::decodeRowsReply(bytes(owned), size(length), CMD_SEARCH_USER_NEARBY_POINTS, results);
}

// A 1-byte code is also stored in gift.nCode, with nSize 0, so the caller finds it in the record
// as well as in the return value.
int CCmdManager::DecodeGiftReq(char* reply, int length, SGiftReply& gift) {
    const ReplyBuffer owned(reply);
    return netlib::decodeGiftRequestReply(bytes(owned), size(length), gift);
}

int CCmdManager::DecodeGiftConf(char* reply, int length) {
    const ReplyBuffer owned(reply);
    return netlib::decodeResultCodeReply(bytes(owned), size(length), CMD_GIFT_CONFIRM);
}

// The ids are appended, so entries already in the caller's vector stay in front of them.
int CCmdManager::DecodeChapReq(char* reply, int length, std::vector<SChaptID>& ids) {
    const ReplyBuffer owned(reply);
    return netlib::decodeChaptRequestReply(bytes(owned), size(length), ids);
}

int CCmdManager::DecodeChapURL(char* reply, int length, SChaptURLResult& result) {
    const ReplyBuffer owned(reply);
    return netlib::decodeChaptURLReply(bytes(owned), size(length), result);
}
