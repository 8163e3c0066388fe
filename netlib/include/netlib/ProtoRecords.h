// Records of the ranking protocol: the message header, the parameter and result records the client
// fills and reads, the command codes and the result codes.
//
// Every fixed record below has the exact size and field offsets of its image on the wire; the checks at
// the end of this file pin them down. The wire is little-endian whatever the host, so the codecs
// (RequestCodec.h, ReplyCodec.h) write and read these records field by field instead of copying memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Result codes. One signed byte on the wire, a signed integer in the interface. 5 and 7 are the
// client's own; every other value comes from the server and is passed through unchanged, so a value
// of this type may hold any number from -128 to 127.
enum eErrCode : int {
    ERR_SUCCESS = 0,
    ERR_CLIENT_FAILED = 5,   // no connection, nothing received, malformed or unexpected reply
    ERR_INVALID_REQUEST = 7, // empty list, even or non-positive neighbour count: nothing was sent
};

// Command codes (nCmdID of the header).
enum eCmdID : std::int32_t {
    CMD_CREATE_USER = 1,
    CMD_MODIFY_USER_NAME = 2,
    CMD_SET_MISSION_POINTS = 3,
    CMD_SEARCH_USER_RANK = 4,
    CMD_SEARCH_MULTI_POINTS = 5,
    CMD_SEARCH_USER_NEARBY_POINTS = 6,
    CMD_GIFT_REQUEST = 7,
    CMD_GIFT_CONFIRM = 8,
    CMD_CHAPT_REQUEST = 9,
    CMD_CHAPT_URL = 10,
    CMD_SEARCH_RANK_ONCE = 11,
    // The operators' health check, never sent by the game: a header without a body, answered with a
    // one-byte code, 0 when the server and its store answer, 4 when its store does not.
    CMD_PING = 12,
};

namespace netlib {

inline constexpr std::uint8_t kProtoVersion = 1;
inline constexpr std::uint16_t kRankRequestType = 1;    // wMsgType of every ranking request
inline constexpr std::uint16_t kRankReplyType = 0x1001; // 0x1000 plus the request's type

inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kUserHeadSize = 56; // nGameID, szDevID, nUserID
inline constexpr std::size_t kTabKeySize = 16;   // a table key's bytes on the wire
inline constexpr std::size_t kGiftHeadSize = 8;  // nCode, nSize
inline constexpr std::size_t kChaptRequestSize = 28;
inline constexpr std::size_t kChaptURLRequestSize = 8;
inline constexpr std::size_t kChaptURLHeadSize = 20; // flag, value, three lengths

} // namespace netlib

// The 12-byte message header in front of every request and reply body.
struct SProtoData {
    std::uint8_t cReserved = 0;
    std::uint8_t cVersion = 0;
    std::uint16_t wMsgType = 0;
    std::int32_t nCmdID = 0;
    std::int32_t nDataLen = 0; // bytes of body after the header; compared unsigned when checked
};

struct SUserCreateParam {
    std::int32_t nGameID = 0;
    char szDevID[48] = {}; // at most 47 characters
};

struct SUserInfo {
    std::int32_t nGameID = 0;
    char szDevID[48] = {};
    std::int32_t nUserID = 0; // as issued by CreateUser
    char szUserName[32] = {}; // the new name, at most 31 characters
};

// One best value for one ranking table.
struct SPointPerTab {
    std::int32_t nValue = 0;
    char szTabKey[16] = {}; // at most 15 characters
    char cProp = 0;         // '1' when a higher value is better, '0' when a lower one is
    char reserved[3] = {};
};

// The user head and a list of tabs, sent after the head in list order.
struct SPointSetParam {
    std::int32_t nGameID = 0;
    char szDevID[48] = {};
    std::int32_t nUserID = 0;
    std::vector<SPointPerTab> vecTabs;
};

struct SRankParam {
    std::int32_t nGameID = 0;
    char szDevID[48] = {};
    std::int32_t nUserID = 0;
    std::int32_t nValue = 0; // the score to place
    char szTabKey[16] = {};
};

// Placement of one score; the game shows (c1 + 1) / (c0 + c1 + c2) as the share of players beaten.
struct SRankResult {
    std::int32_t c0 = 0;
    std::int32_t c1 = 0;
    std::int32_t c2 = 0;
};

// The user head and a list of table keys. Each key contributes exactly 16 bytes on the wire: a shorter
// key is padded with NUL bytes, a longer one is cut to its first 16 bytes without a terminator.
struct SPointSearchRankParam {
    std::int32_t nGameID = 0;
    char szDevID[48] = {};
    std::int32_t nUserID = 0;
    std::vector<std::string> vecTabKeys;
};

// Four values the client keeps in order without interpreting them.
struct SPointSearchRankResult {
    std::int32_t value0 = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    std::int32_t value3 = 0;
};

struct SPointSearchNtoMParam {
    std::int32_t nGameID = 0;
    char szDevID[48] = {};
    std::int32_t nUserID = 0;
    std::int32_t nFrom = 0; // first rank wanted, 1 = the top
    std::int32_t nTo = 0;   // last rank wanted
    char szTabKey[16] = {};
};

struct SPointSearchNearByParam {
    std::int32_t nGameID = 0;
    char szDevID[48] = {};
    std::int32_t nUserID = 0;
    std::int32_t nCount = 0; // rows wanted around the player; must be positive and odd
    char szTabKey[16] = {};
};

// One ranking row, as answered by SearchMultiPoints and SearchUserNearByPoints.
struct SPointSearchNtoMResult {
    std::int32_t nRank = 0;   // 1 = best; negative = no rank
    std::int32_t nValue = 0;  // the row's score
    char szUserName[32] = {}; // NUL-terminated within the field when the server is well behaved
    char cSelf = 0;           // '1' for the requesting player's own row, else '0'
    char reserved[3] = {};
};
using SPointSearchNearByResult = SPointSearchNtoMResult;

struct SGiftParam {
    std::int32_t nArg0 = 0;
    std::int32_t nArg1 = 0;
    char szGiftSn[16] = {}; // all 16 bytes are sent; no terminator required
};

// Answer of GiftRequest. Owns the gift content.
struct SGiftReply {
    std::int32_t nCode = 0;
    std::int32_t nSize = 0;
    std::unique_ptr<char[]> pData; // nSize bytes, or none
};

struct SChaptReqParam {
    std::int32_t nID = 0;
    std::int32_t nMajor = 0;
    std::int32_t nMinor = 0;
    std::int32_t nSub = 0;
    char szData[20] = {}; // caller data, handed through
};

struct SChaptURLParam {
    std::int32_t nID = 0;
    std::int32_t nMajor = 0;
    std::int32_t nMinor = 0;
    std::int32_t nSub = 0;
};

struct SChaptID {
    std::int32_t nMajor = 0;
    std::int32_t nMinor = 0;
    std::int32_t nSub = 0;
};

struct SChaptURLResult {
    bool bFlag = false;
    std::int32_t nValue = 0;
    std::string strUrl1;
    std::string strUrl2;
    std::string strUrl3;
};

// The memory image of each fixed record is its wire layout.
static_assert(sizeof(SProtoData) == netlib::kHeaderSize);
static_assert(offsetof(SProtoData, cVersion) == 1 && offsetof(SProtoData, wMsgType) == 2);
static_assert(offsetof(SProtoData, nCmdID) == 4 && offsetof(SProtoData, nDataLen) == 8);
static_assert(sizeof(SUserCreateParam) == 52 && offsetof(SUserCreateParam, szDevID) == 4);
static_assert(sizeof(SUserInfo) == 88 && offsetof(SUserInfo, szDevID) == 4);
static_assert(offsetof(SUserInfo, nUserID) == 52 && offsetof(SUserInfo, szUserName) == 56);
static_assert(sizeof(SPointPerTab) == 24 && offsetof(SPointPerTab, szTabKey) == 4);
static_assert(offsetof(SPointPerTab, cProp) == 20 && offsetof(SPointPerTab, reserved) == 21);
static_assert(sizeof(SRankParam) == 76 && offsetof(SRankParam, nUserID) == 52);
static_assert(offsetof(SRankParam, nValue) == 56 && offsetof(SRankParam, szTabKey) == 60);
static_assert(sizeof(SRankResult) == 12 && offsetof(SRankResult, c1) == 4 && offsetof(SRankResult, c2) == 8);
static_assert(sizeof(SPointSearchRankResult) == 16 && offsetof(SPointSearchRankResult, value3) == 12);
static_assert(sizeof(SPointSearchNtoMParam) == 80 && offsetof(SPointSearchNtoMParam, nFrom) == 56);
static_assert(offsetof(SPointSearchNtoMParam, nTo) == 60 && offsetof(SPointSearchNtoMParam, szTabKey) == 64);
static_assert(sizeof(SPointSearchNearByParam) == 76 && offsetof(SPointSearchNearByParam, nCount) == 56);
static_assert(offsetof(SPointSearchNearByParam, szTabKey) == 60);
static_assert(sizeof(SPointSearchNtoMResult) == 44 && offsetof(SPointSearchNtoMResult, nValue) == 4);
static_assert(offsetof(SPointSearchNtoMResult, szUserName) == 8 &&
              offsetof(SPointSearchNtoMResult, cSelf) == 40);
static_assert(sizeof(SGiftParam) == 24 && offsetof(SGiftParam, nArg1) == 4 &&
              offsetof(SGiftParam, szGiftSn) == 8);
static_assert(sizeof(SChaptReqParam) == 16 + 20 && offsetof(SChaptReqParam, szData) == 16);
