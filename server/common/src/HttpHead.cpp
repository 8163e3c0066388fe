/*
 * Finds the end of an HTTP request head, splits its first line and builds response heads. A caller
 * first asks httpHeadLength whether the head is whole, then gives that part to parseRequestLine.
 */
#include "srv/HttpHead.h"

namespace srv {
namespace {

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
    // Another status keeps its number in the response but gets this phrase.
    default:
        return "Internal Server Error";
    }
}

} // namespace

// The length includes the blank line, and 0 means it has not come yet. For "GET / HTTP/1.1" and
// two bare LFs, the first LF is at index 14 and the result is 16.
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
    // A missing first space is passed on as a missing second, since npos + 1 would wrap to 0 and
    // search from the start.
    size_t space2 = space1 == std::string_view::npos ? space1 : first.find(' ', space1 + 1);
    // Three nonempty parts with single spaces between them are required, so two spaces after GET
    // are refused.
    if (space1 == 0 || space2 == std::string_view::npos || space2 == space1 + 1 ||
        first.find(' ', space2 + 1) != std::string_view::npos || space2 + 1 == first.size())
        return false;
    line.method = first.substr(0, space1);
    line.target = first.substr(space1 + 1, space2 - space1 - 1);
    line.version = first.substr(space2 + 1);
    return true;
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

} // namespace srv
