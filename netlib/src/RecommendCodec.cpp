/*
 * Converts recommendation requests and replies to bytes and back, for both the asking and the
 * answering side. Each message starts with the same four bytes: a reserved zero, the version and a
 * 16-bit command or reply code. Requests have fixed sizes and are refused at any other length,
 * while the app list reply carries a count and then NUL-terminated strings. Decoders check the
 * length before they touch a field, and the order of fields in an encoder must match that in its
 * decoder.
 */
#include "netlib/RecommendCodec.h"

#include "BodyBytes.h"
#include "base/Utf8.h"
#include "netlib/TextField.h"

#include <cstring>

namespace netlib {
namespace {

void writeHead(ByteWriter& out, std::uint16_t cmd) {
    out.byte(0);
    out.byte(kRecommendVersion);
    std::uint8_t bytes[2];
    putU16(bytes, cmd);
    out.bytes(bytes, sizeof bytes);
}

std::vector<char> toMessage(const ByteWriter& out) {
    const auto* begin = reinterpret_cast<const char*>(out.data());
    return std::vector<char>(begin, begin + out.size());
}

// A request of this command and exactly this size.
bool isRequest(const std::uint8_t* message, std::size_t length, std::uint16_t cmd, std::size_t size) {
    // A malformed head gives -1, which no 16-bit command can equal, so it is refused here as well.
    return length == size && recommendRequestCommand(message, length) == cmd;
}

// Reads four bytes without a check; callers must have made sure that they are there.
SRecommendHead readHead(const std::uint8_t* message) {
    SRecommendHead head;
    head.cReserved = message[0];
    head.cVersion = message[1];
    head.wCmd = getU16(message + 2);
    return head;
}

// Copies the NUL-terminated string at `at` into the field, cut to fit between two characters so that a
// long Chinese text does not end in half a character. False when no NUL lies before `end`: the string
// is not all there.
template <std::size_t N> bool takeString(const std::uint8_t*& at, const std::uint8_t* end, char (&field)[N]) {
    // When `at` has reached `end` the search covers zero bytes and finds nothing, so a missing
    // string is reported like an unfinished one.
    const void* nul = std::memchr(at, 0, static_cast<std::size_t>(end - at));
    if (nul == nullptr) {
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - at);
    std::memset(field, 0, N);
    const std::string_view text(reinterpret_cast<const char*>(at), size);
    // One byte is held back for the terminator, which the memset has already put there.
    std::memcpy(field, at, base::utf8::fitLength(text, N - 1));
    // Moves past the whole string and its NUL even when the field took only part of it, so the
    // next string starts at the right place.
    at += size + 1;
    return true;
}

void writeString(ByteWriter& out, const std::string& text) {
    // Up to the first NUL byte, so that a stray NUL can never shift the strings that follow.
    out.bytes(text.c_str(), std::strlen(text.c_str()));
    out.byte(0);
}

} // namespace

std::vector<char> encodeOpenStateRequest(const char* packageName, float version) {
    SOpenAppParam param;
    setText(param.szPackageName, packageName);
    std::uint32_t bits = 0;
    // The float travels as its raw bit pattern, not as a rounded number; 1.0f goes out as
    // 0x3F800000. decodeOpenStateRequest reverses this, so the version arrives bit for bit.
    std::memcpy(&bits, &version, sizeof bits);
    ByteWriter out;
    writeHead(out, kCmdOpenState);
    // The whole array is sent, not just the text, because the receiver accepts one exact size.
    out.bytes(param.szPackageName, sizeof param.szPackageName);
    out.i32(static_cast<std::int32_t>(bits));
    return toMessage(out);
}

std::vector<char> encodeAppListRequest(const char* packageName, const char* channel) {
    SAppListParam param;
    setText(param.szPackageName, packageName);
    setText(param.szChannel, channel);
    ByteWriter out;
    writeHead(out, kCmdAppList);
    out.bytes(param.szPackageName, sizeof param.szPackageName);
    out.bytes(param.szChannel, sizeof param.szChannel);
    // The reserved word, which decodeAppListRequest reads back as nReserved and counts in the
    // request size.
    out.i32(0);
    return toMessage(out);
}

bool decodeOpenStateReply(const std::uint8_t* reply, std::size_t length, std::uint8_t& open) {
    // Only the code in bytes 2 and 3 is compared; the reserved and version bytes of a reply are
    // not looked at. Bytes after the answer are allowed.
    if (reply == nullptr || length < kOpenStateReplySize || getU16(reply + 2) != kOpenStateReplyCode) {
        return false;
    }
    open = reply[4];
    return true;
}

// Appends the complete entries of the reply to `apps`. A count of 3 with data for only two entries
// gives two and still returns true; a zero or negative count gives none. False means that the head
// is too short or has another code.
bool decodeAppListReply(const std::uint8_t* reply, std::size_t length, std::vector<app_info>& apps) {
    if (reply == nullptr || length < kAppListReplyHeadSize || getU16(reply + 2) != kAppListReplyCode) {
        return false;
    }
    const std::int32_t count = getI32(reply + 4);
    const std::uint8_t* at = reply + kAppListReplyHeadSize;
    const std::uint8_t* end = reply + length;
    // Every entry takes at least five bytes, so a huge count ends with the data, not with memory.
    for (std::int32_t i = 0; i < count && at < end; ++i) {
        app_info app;
        if (!takeString(at, end, app.AppName) || !takeString(at, end, app.AppSize) ||
            !takeString(at, end, app.AppDescribe) || !takeString(at, end, app.PicUrl) ||
            !takeString(at, end, app.AppUrl)) {
            // An entry cut off in the middle is dropped whole, since `app` is added only after all
            // five strings were read.
            break;
        }
        apps.push_back(app);
    }
    return true;
}

// Returns the command as an int, so that -1 can mark a message that is too short or has the wrong
// reserved or version byte, apart from commands 0 to 65535.
int recommendRequestCommand(const std::uint8_t* message, std::size_t length) {
    if (message == nullptr || length < kRecommendHeadSize) {
        return -1;
    }
    const SRecommendHead head = readHead(message);
    if (head.cReserved != 0 || head.cVersion != kRecommendVersion) {
        return -1;
    }
    return head.wCmd;
}

bool decodeOpenStateRequest(const std::uint8_t* message, std::size_t length, SOpenAppParam& param) {
    if (!isRequest(message, length, kCmdOpenState, kOpenStateRequestSize)) {
        return false;
    }
    ByteReader in(message + kRecommendHeadSize);
    SOpenAppParam out;
    out.head = readHead(message);
    in.field(out.szPackageName);
    const std::uint32_t bits = static_cast<std::uint32_t>(in.i32());
    std::memcpy(&out.fVersion, &bits, sizeof bits);
    // Assigned only here, so a refused message leaves the caller's `param` untouched.
    param = out;
    return true;
}

bool decodeAppListRequest(const std::uint8_t* message, std::size_t length, SAppListParam& param) {
    if (!isRequest(message, length, kCmdAppList, kAppListRequestSize)) {
        return false;
    }
    ByteReader in(message + kRecommendHeadSize);
    SAppListParam out;
    out.head = readHead(message);
    in.field(out.szPackageName);
    in.field(out.szChannel);
    out.nReserved = in.i32();
    param = out;
    return true;
}

std::vector<char> encodeOpenStateReply(std::uint8_t open) {
    ByteWriter out;
    writeHead(out, kOpenStateReplyCode);
    out.byte(open);
    return toMessage(out);
}

std::vector<char> encodeAppListReply(const std::vector<RecommendedApp>& apps) {
    ByteWriter out;
    writeHead(out, kAppListReplyCode);
    out.i32(static_cast<std::int32_t>(apps.size()));
    for (const RecommendedApp& app : apps) {
        // These five strings carry no tags or lengths; decodeAppListReply tells them apart by this
        // order alone.
        writeString(out, app.name);
        writeString(out, app.size);
        writeString(out, app.describe);
        writeString(out, app.picUrl);
        writeString(out, app.appUrl);
    }
    return toMessage(out);
}

} // namespace netlib
