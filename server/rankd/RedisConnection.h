#pragma once

// One connection to a Redis server, through hiredis, for the one thread that serves requests.
//
// Nothing here ever waits long: connecting gives up after kConnectTimeoutMs and a command after
// kCommandTimeoutMs, so a Redis that is gone or stuck makes a request fail, not the server hang. A
// connection that failed is dropped whole (its state is unknown: a reply may still be on its way), and
// the next command after kRetryMs connects again; until then commands fail at once. A command whose
// connection failed is never sent again: it may have been applied, and sending it twice could apply it
// twice. The first failure of an outage is logged, and the return. A connection Redis closed while it
// was idle (a restart) is noticed before a command is sent on it, and made again at once.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;
struct redisReply;

namespace rankd {

struct RedisAddress {
    std::string host;
    uint16_t port = 6379;
    int database = 0;
    std::string password; // sent with AUTH on every connection when not empty; never logged

    std::string name() const; // without the password
};

// "redis://HOST:PORT[/DB]" (HOST a name or an IPv4 address, DB from 0 to 1000000). False when the text is
// not of that form.
bool parseRedisUrl(std::string_view text, RedisAddress& address);

struct RedisReplyFree {
    void operator()(redisReply* reply) const;
};
using RedisReply = std::unique_ptr<redisReply, RedisReplyFree>;

// One command: its words, each sent as it is (binary safe).
using RedisCommand = std::vector<std::string>;

class RedisConnection {
public:
    static constexpr int kConnectTimeoutMs = 500;
    static constexpr int kCommandTimeoutMs = 2000;
    static constexpr int kRetryMs = 200;

    explicit RedisConnection(RedisAddress address);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // Sends the commands together and reads their replies in order. False when the connection failed
    // (some of the commands may have been applied). An error reply of Redis is a reply: see isError.
    bool run(const std::vector<RedisCommand>& commands, std::vector<RedisReply>& replies);
    // One command; null when the connection failed.
    RedisReply run(RedisCommand command);

    static bool isError(const redisReply* reply);

    const RedisAddress& address() const { return m_address; }

private:
    bool ensureConnected();
    bool stillOpen() const;
    void drop(const char* what);

    RedisAddress m_address;
    redisContext* m_context = nullptr;
    bool m_outage = false; // a failure was logged and no command has succeeded since
    std::chrono::steady_clock::time_point m_retryAt{};
};

} // namespace rankd
