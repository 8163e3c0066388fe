#pragma once

// A plain HTTP/1.1 exchange over a blocking loopback socket: the test writes the request bytes itself,
// so that it can send what no well-behaved client would.

#include <string>

namespace srv::testing {

struct HttpAnswer {
    int status = 0; // 0 when no answer came
    std::string headers;
    std::string body;
};

// Sends the bytes as they stand and reads until the server closes (at most timeoutMs of silence).
HttpAnswer httpExchange(unsigned short port, const std::string& request, int timeoutMs = 5000);
// "GET target HTTP/1.1" with a Host header.
HttpAnswer httpGet(unsigned short port, const std::string& target);

} // namespace srv::testing
