/*
 * Checks the words of a command and stores them in the Invocation the reader was built with. Every
 * refusal ends in fail, which sets the message and returns false, so callers chain checks with &&
 * and the first refusal decides the message. Fields stored before a refusal stay stored.
 */
#include "RankCtlArgs.h"

#include "netlib/TextField.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace rankctl {
namespace {

// The whole text must be one decimal number in the 32-bit range: "12x" stops at x and is refused.
// Empty text is refused first, because strtoll would end at its terminator and pass it as 0.
bool parseInt(const std::string& text, std::int32_t& value) {
    if (text.empty()) {
        return false;
    }
    // strtoll sets errno on overflow but never clears it, so an older error would otherwise count
    // against this number.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) {
        return false;
    }
    value = static_cast<std::int32_t>(parsed);
    return true;
}

bool fits(const std::string& text, std::size_t limit) {
    return !text.empty() && text.size() <= limit;
}

} // namespace

bool ArgReader::integer(const std::string& text, const char* what, std::int32_t& value) {
    if (!parseInt(text, value)) {
        return fail(std::string(what) + " must be an integer: \"" + text + "\"");
    }
    return true;
}

bool ArgReader::text(const std::string& value, const char* what, std::size_t limit, std::string& out) {
    if (!fits(value, limit)) {
        return fail(std::string(what) + " must have 1 to " + std::to_string(limit) + " characters");
    }
    out = value;
    return true;
}

bool ArgReader::tab(const std::string& written) {
    // The first '=' and the last ':' split the text. In "a=5:1" they stand at 1 and 3, so the key
    // is "a", the value substr(2, 1) = "5" and the property "1".
    const std::size_t equals = written.find('=');
    const std::size_t colon = written.rfind(':');
    if (equals == std::string::npos || colon == std::string::npos || colon < equals) {
        return fail("a tab must be TABKEY=VALUE:PROP: \"" + written + "\"");
    }
    const std::string key = written.substr(0, equals);
    const std::string prop = written.substr(colon + 1);
    SPointPerTab tab;
    std::string checkedKey;
    if (!text(key, "TABKEY", 15, checkedKey) ||
        !integer(written.substr(equals + 1, colon - equals - 1), "VALUE", tab.nValue)) {
        return false;
    }
    if (prop != "0" && prop != "1") {
        return fail("PROP must be 0 or 1: \"" + written + "\"");
    }
    netlib::setText(tab.szTabKey, checkedKey);
    // The field holds the character '0' or '1', not the number.
    tab.cProp = prop[0];
    m_out.tabs.push_back(tab);
    return true;
}

bool ArgReader::tabKey(const std::string& key) {
    std::string checked;
    if (!text(key, "TABKEY", 15, checked)) {
        return false;
    }
    m_out.tabKeys.push_back(checked);
    return true;
}

bool ArgReader::gift(const std::vector<std::string>& a) {
    std::string serial;
    if (!integer(a[0], "ARG0", m_out.gift.nArg0) || !integer(a[1], "ARG1", m_out.gift.nArg1) ||
        !text(a[2], "SERIAL", 16, serial)) {
        return false;
    }
    // Only the serial's own characters are copied, without a terminator.
    std::memcpy(m_out.gift.szGiftSn, serial.data(), serial.size());
    return true;
}

bool ArgReader::user(const std::vector<std::string>& a, bool withUserId) {
    return integer(a[0], "GAMEID", m_out.gameId) && text(a[1], "DEVID", 47, m_out.devId) &&
           (!withUserId || integer(a[2], "USERID", m_out.userId));
}

bool ArgReader::fail(const std::string& message) {
    m_error = message;
    return false;
}

} // namespace rankctl
