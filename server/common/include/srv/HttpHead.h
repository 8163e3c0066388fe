#pragma once

// The little of HTTP/1.1 the servers' side ports speak (the icons, the metrics): the head of a request,
// its first line, and the head of the answer. Pure functions over text, so that every refusal can be
// tested without a socket.

#include <cstddef>
#include <string>
#include <string_view>

namespace srv {

// Longest request head (request line and header lines) read before answering 431.
inline constexpr size_t kMaxHttpHeadBytes = 8192;

struct HttpRequestLine {
    std::string method;
    std::string target;
    std::string version;
};

// The length of the head up to and including the blank line that ends it, or 0 while it has not all
// arrived.
size_t httpHeadLength(std::string_view received);

// Splits "METHOD SP TARGET SP VERSION" of the head's first line; false when it is not of that form.
bool parseRequestLine(std::string_view head, HttpRequestLine& line);

// The answer's status line and headers, ending in the blank line. Every answer closes the connection.
std::string responseHead(int status, const char* contentType, size_t contentLength);

} // namespace srv
