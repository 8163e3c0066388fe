#include "recommend/HttpRequest.h"

#include <cctype>

namespace recommendd {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

const char* reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 431:
        return "Request Header Fields Too Large";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Internal Server Error";
    }
}

bool endsWith(std::string_view text, std::string_view end) {
    if (text.size() < end.size())
        return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i])
            return false;
    return true;
}

} // namespace

size_t httpHeadLength(std::string_view received) {
    // Bare LF line ends are accepted as well, as most servers do.
    for (size_t i = 0; i < received.size(); ++i) {
        if (received[i] != '\n')
            continue;
        if (i + 1 < received.size() && received[i + 1] == '\n')
            return i + 2;
        if (i + 2 < received.size() && received[i + 1] == '\r' && received[i + 2] == '\n')
            return i + 3;
    }
    return 0;
}

bool parseRequestLine(std::string_view head, HttpRequestLine& line) {
    std::string_view first = head.substr(0, head.find('\n'));
    if (!first.empty() && first.back() == '\r')
        first.remove_suffix(1);
    size_t space1 = first.find(' ');
    size_t space2 = space1 == std::string_view::npos ? space1 : first.find(' ', space1 + 1);
    if (space1 == 0 || space2 == std::string_view::npos || space2 == space1 + 1 ||
        first.find(' ', space2 + 1) != std::string_view::npos || space2 + 1 == first.size())
        return false;
    line.method = first.substr(0, space1);
    line.target = first.substr(space1 + 1, space2 - space1 - 1);
    line.version = first.substr(space2 + 1);
    return true;
}

bool iconNameFromTarget(std::string_view target, std::string& name) {
    if (target.empty() || target.front() != '/')
        return false;
    target.remove_prefix(1);
    target = target.substr(0, target.find_first_of("?#"));
    std::string decoded;
    for (size_t i = 0; i < target.size(); ++i) {
        char c = target[i];
        if (c == '%') {
            int high = i + 2 < target.size() ? hexValue(target[i + 1]) : -1;
            int low = i + 2 < target.size() ? hexValue(target[i + 2]) : -1;
            if (high < 0 || low < 0)
                return false;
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

std::string responseHead(int status, const char* contentType, size_t contentLength) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    head += "Content-Type: " + std::string(contentType) + "\r\n";
    head += "Content-Length: " + std::to_string(contentLength) + "\r\n";
    if (status == 405)
        head += "Allow: GET, HEAD\r\n";
    head += "X-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
    return head;
}

} // namespace recommendd
