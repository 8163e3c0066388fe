// Records of the recommendation service's two exchanges: whether recommendations are switched on for an
// app and version, and the list of recommended apps.
//
// The two requests are fixed images; their sizes and offsets are pinned down at the end of this file.
// They have no length field of their own (the frame's length prefix is all there is) and begin with
// a 4-byte head: a zero byte, the protocol version 1 and the 16-bit command. Each answer repeats the
// head with 0x1000 plus the command. Integers are little-endian whatever the host, so the codecs
// (RecommendCodec.h) write and read field by field instead of copying memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace netlib {

inline constexpr std::uint8_t kRecommendVersion = 1;
inline constexpr std::uint16_t kCmdAppList = 2;
inline constexpr std::uint16_t kCmdOpenState = 3;
inline constexpr std::uint16_t kAppListReplyCode = 0x1002;   // 4098
inline constexpr std::uint16_t kOpenStateReplyCode = 0x1003; // 4099

inline constexpr std::size_t kRecommendHeadSize = 4;
inline constexpr std::size_t kOpenStateRequestSize = 72;
inline constexpr std::size_t kAppListRequestSize = 136;
inline constexpr std::size_t kOpenStateReplySize = 5;   // head and the answer byte
inline constexpr std::size_t kAppListReplyHeadSize = 8; // head and the number of apps

// The version travels as the bits of an IEEE single-precision float.
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4);

} // namespace netlib

// The head of every request and answer of the service.
struct SRecommendHead {
    std::uint8_t cReserved = 0;
    std::uint8_t cVersion = 0;
    std::uint16_t wCmd = 0; // the command in a request, 0x1000 plus it in an answer
};

// Open-state request: are recommendations on for this app and version?
struct SOpenAppParam {
    SRecommendHead head;
    char szPackageName[64] = {}; // at most 63 bytes
    float fVersion = 0;
};

// App-list request.
struct SAppListParam {
    SRecommendHead head;
    char szPackageName[64] = {}; // at most 63 bytes
    char szChannel[64] = {};     // the app's distribution channel, at most 63 bytes
    std::int32_t nReserved = 0;
};

// The head of the app-list answer; n entries of five NUL-terminated strings follow, back to back.
struct SAppListReplyHead {
    SRecommendHead head;
    std::int32_t nCount = 0; // may be anything a peer sends; the entries present are what counts
};

// One recommended app as received. Each field holds NUL-terminated UTF-8 text, cut to fit.
struct app_info {
    char AppName[256] = {}; // also the key of the client's icon cache
    char AppSize[32] = {};  // the download size as display text
    char AppDescribe[256] = {};
    char PicUrl[256] = {}; // address of the icon picture (HTTP)
    char AppUrl[256] = {}; // opened by the download button
};

static_assert(sizeof(SRecommendHead) == netlib::kRecommendHeadSize);
static_assert(offsetof(SRecommendHead, cVersion) == 1 && offsetof(SRecommendHead, wCmd) == 2);
static_assert(sizeof(SOpenAppParam) == netlib::kOpenStateRequestSize);
static_assert(offsetof(SOpenAppParam, szPackageName) == 4 && offsetof(SOpenAppParam, fVersion) == 68);
static_assert(sizeof(SAppListParam) == netlib::kAppListRequestSize);
static_assert(offsetof(SAppListParam, szPackageName) == 4 && offsetof(SAppListParam, szChannel) == 68);
static_assert(offsetof(SAppListParam, nReserved) == 132);
static_assert(sizeof(SAppListReplyHead) == netlib::kAppListReplyHeadSize &&
              offsetof(SAppListReplyHead, nCount) == 4);
static_assert(sizeof(app_info) == 1056 && offsetof(app_info, AppSize) == 256);
static_assert(offsetof(app_info, AppDescribe) == 288 && offsetof(app_info, PicUrl) == 544);
static_assert(offsetof(app_info, AppUrl) == 800);
