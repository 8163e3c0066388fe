/*
 * Keeps one hiredis connection usable for its caller: run() checks or makes the connection, queues
 * a batch of commands, then reads one reply for each. A failure goes through drop(), which frees
 * the context and sets m_retryAt, and ensureConnected() makes no new attempt before that moment.
 * m_context is null while there is no connection. m_outage stays set from the first failure until
 * a batch gets through, so an outage logs one line when it starts and one when it ends.
 */
#include "rankd/RedisConnection.h"

#include "srv/Log.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace rankd {
namespace {

// Splits milliseconds into the seconds and microseconds of a timeval: 2000 gives {2, 0} and 500
// gives {0, 500000}.
timeval timeoutOf(int ms) {
    return {ms / 1000, (ms % 1000) * 1000};
}

// The whole text must be one number: "80x" fails because from_chars stops before the end, and an
// empty text fails by its error code. Both bounds are inclusive.
bool parseNumber(std::string_view text, long long low, long long high, long long& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

} // namespace

std::string RedisAddress::name() const {
    return "redis://" + host + ":" + std::to_string(port) + "/" + std::to_string(database);
}

bool parseRedisUrl(std::string_view text, RedisAddress& address) {
    constexpr std::string_view kScheme = "redis://";
    if (text.substr(0, kScheme.size()) != kScheme)
        return false;
    text.remove_prefix(kScheme.size());
    long long database = 0;
    if (size_t slash = text.find('/'); slash != std::string_view::npos) {
        if (!parseNumber(text.substr(slash + 1), 0, 1000000, database))
            return false;
        text = text.substr(0, slash);
    }
    // The last colon splits off the port, which is required. An earlier colon stays in the host
    // and is refused by the character check, as an IPv6 address is.
    size_t colon = text.rfind(':');
    long long port = 0;
    if (colon == std::string_view::npos || colon == 0 || !parseNumber(text.substr(colon + 1), 1, 65535, port))
        return false;
    std::string_view host = text.substr(0, colon);
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'))
            return false;
    address.host = std::string(host);
    address.port = static_cast<uint16_t>(port);
    address.database = static_cast<int>(database);
    return true;
}

void RedisReplyFree::operator()(redisReply* reply) const {
    freeReplyObject(reply);
}

RedisConnection::RedisConnection(RedisAddress address) : m_address(std::move(address)) {}

RedisConnection::~RedisConnection() {
    if (m_context)
        redisFree(m_context);
}

bool RedisConnection::isError(const redisReply* reply) {
    return !reply || reply->type == REDIS_REPLY_ERROR;
}

void RedisConnection::drop(const char* what) {
    // what may point into the context's own errstr, so it must be logged before the context is
    // freed.
    if (!m_outage)
        srv::logError("store: %s does not answer (%s); requests fail until it does", m_address.name().c_str(),
                      what);
    m_outage = true;
    if (m_context)
        redisFree(m_context);
    m_context = nullptr;
    m_retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRetryMs);
}

bool RedisConnection::stillOpen() const {
    // Nothing is ever waiting to be read between commands: a readable socket means Redis closed it (it
    // was restarted, or dropped an idle client). Nothing has been sent on it since, so connecting again
    // at once resends nothing.
    char byte = 0;
    // MSG_PEEK leaves a waiting byte in place and MSG_DONTWAIT keeps the check from blocking. Only
    // "would block" means open and quiet: 0 is a close by the other side, and a byte would be a
    // reply nobody asked for.
    ssize_t got = recv(m_context->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

bool RedisConnection::ensureConnected() {
    if (m_context && stillOpen())
        return true;
    if (m_context) {
        srv::logInfo("store: %s closed the connection; connecting again", m_address.name().c_str());
        redisFree(m_context);
        m_context = nullptr;
    }
    if (std::chrono::steady_clock::now() < m_retryAt)
        return false;
    m_context = redisConnectWithTimeout(m_address.host.c_str(), m_address.port, timeoutOf(kConnectTimeoutMs));
    // A failed connect can still return a context, with err set; drop() frees it.
    if (!m_context || m_context->err) {
        std::string why = m_context ? m_context->errstr : "out of memory";
        drop(why.c_str());
        return false;
    }
    fcntl(m_context->fd, F_SETFD, FD_CLOEXEC);
    // From here on the longer command timeout applies to reads and writes, including the AUTH and
    // SELECT below.
    redisSetTimeout(m_context, timeoutOf(kCommandTimeoutMs));
    redisEnableKeepAlive(m_context);
    // AUTH comes before SELECT because a server that requires a password refuses other commands
    // until then.
    if (!m_address.password.empty()) {
        const char* words[] = {"AUTH", m_address.password.data()};
        const size_t lengths[] = {4, m_address.password.size()};
        RedisReply reply(static_cast<redisReply*>(redisCommandArgv(m_context, 2, words, lengths)));
        if (!reply || reply->type == REDIS_REPLY_ERROR) {
            // Redis' own message names no password; ours neither.
            std::string why = reply ? "AUTH refused: " + std::string(reply->str, reply->len)
                                    : std::string(m_context->errstr);
            drop(why.c_str());
            return false;
        }
    }
    // A new connection starts in database 0, so the choice has to be repeated after every
    // reconnect for any other number.
    if (m_address.database != 0) {
        auto* reply = static_cast<redisReply*>(
            redisCommand(m_context, "SELECT %d", m_address.database)); // a number, never outside text
        RedisReply owned(reply);
        if (!reply || reply->type == REDIS_REPLY_ERROR) {
            std::string why = reply ? std::string(reply->str, reply->len) : std::string(m_context->errstr);
            drop(why.c_str());
            return false;
        }
    }
    return true;
}

bool RedisConnection::run(const std::vector<RedisCommand>& commands, std::vector<RedisReply>& replies) {
    replies.clear();
    if (!ensureConnected())
        return false;
    std::vector<const char*> words;
    std::vector<size_t> lengths;
    for (const RedisCommand& command : commands) {
        words.clear();
        lengths.clear();
        for (const std::string& word : command) {
            words.push_back(word.data());
            lengths.push_back(word.size());
        }
        // This only copies the command into hiredis' output buffer, which is why words and lengths
        // can be reused for the next one. The first redisGetReply sends the whole batch.
        if (redisAppendCommandArgv(m_context, static_cast<int>(words.size()), words.data(), lengths.data()) !=
            REDIS_OK) {
            drop(m_context->errstr);
            return false;
        }
    }
    for (size_t i = 0; i < commands.size(); ++i) {
        void* reply = nullptr;
        if (redisGetReply(m_context, &reply) != REDIS_OK || !reply) {
            drop(m_context->errstr);
            // The caller gets one reply per command or none, never a part of the batch.
            replies.clear();
            return false;
        }
        replies.emplace_back(static_cast<redisReply*>(reply));
    }
    if (m_outage) {
        srv::logInfo("store: %s answers again", m_address.name().c_str());
        m_outage = false;
    }
    return true;
}

RedisReply RedisConnection::run(RedisCommand command) {
    std::vector<RedisCommand> commands;
    commands.push_back(std::move(command));
    std::vector<RedisReply> replies;
    if (!run(commands, replies))
        return nullptr;
    return std::move(replies.front());
}

} // namespace rankd
