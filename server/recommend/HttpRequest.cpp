/*
 * Maps an HTTP request target to a single file name and that name to a content type. The target is
 * cut at its query, decoded one character at a time and checked as it is decoded, so what is
 * judged is the name that will be opened.
 */
#include "recommend/HttpRequest.h"

#include <cctype>

namespace recommendd {
namespace {

// The value 0 to 15 of a hex digit in either case, or -1 for another character, which the caller
// takes as a bad escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Only the text is lowered, so the ending must be given in lower case: "A.PNG" matches ".png".
bool endsWith(std::string_view text, std::string_view end) {
    if (text.size() < end.size())
        return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i])
            return false;
    return true;
}

} // namespace

bool iconNameFromTarget(std::string_view target, std::string& name) {
    if (target.empty() || target.front() != '/')
        return false;
    target.remove_prefix(1);
    // The cut comes before decoding, so an escaped '?' stays in the name: "/a%3Fb.png?x=1" gives
    // "a?b.png".
    target = target.substr(0, target.find_first_of("?#"));
    std::string decoded;
    for (size_t i = 0; i < target.size(); ++i) {
        char c = target[i];
        if (c == '%') {
            int high = i + 2 < target.size() ? hexValue(target[i + 1]) : -1;
            int low = i + 2 < target.size() ? hexValue(target[i + 2]) : -1;
            if (high < 0 || low < 0)
                return false;
            // "%4a" gives 4 * 16 + 10 = 74, the letter 'J'. The result is not decoded again, so
            // "%252e" ends as the text "%2e".
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // Checked after decoding, so that "%2e%2e%2f" is refused like "../".
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            return false;
        decoded += c;
    }
    if (decoded.empty() || decoded.front() == '.' || decoded.size() > 255)
        return false;
    // Set only on success; a refused target leaves the caller's name untouched.
    name = std::move(decoded);
    return true;
}

const char* contentTypeFor(std::string_view name) {
    if (endsWith(name, ".png"))
        return "image/png";
    if (endsWith(name, ".jpg") || endsWith(name, ".jpeg"))
        return "image/jpeg";
    if (endsWith(name, ".gif"))
        return "image/gif";
    if (endsWith(name, ".webp"))
        return "image/webp";
    return "application/octet-stream";
}

} // namespace recommendd
