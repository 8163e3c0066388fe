#include "support/RedisProcess.h"

#include "support/FreePort.h"

#include <chrono>
#include <filesystem>
#include <hiredis/hiredis.h>
#include <sstream>
#include <thread>
#include <vector>

namespace srv::testing {
namespace {

std::string describe(const redisReply* reply) {
    switch (reply->type) {
    case REDIS_REPLY_INTEGER:
        return std::to_string(reply->integer);
    case REDIS_REPLY_NIL:
        return "(nil)";
    case REDIS_REPLY_ARRAY: {
        std::string out;
        for (size_t i = 0; i < reply->elements; ++i)
            out += (i ? " " : "") + describe(reply->element[i]);
        return out;
    }
    default:
        return std::string(reply->str, reply->len);
    }
}

} // namespace

RedisProcess::RedisProcess(std::string dir, std::vector<std::string> extraArgs)
    : m_dir(std::move(dir)), m_extraArgs(std::move(extraArgs)),
      m_process("/usr/bin/redis-server", m_dir + "/redis.log") {
    std::filesystem::create_directories(m_dir);
}

std::string RedisProcess::url() const {
    return "redis://127.0.0.1:" + std::to_string(m_port) + "/0";
}

std::string RedisProcess::command(const std::string& words) const {
    redisContext* context = redisConnectWithTimeout("127.0.0.1", m_port, {1, 0});
    std::string out;
    if (context && !context->err) {
        redisSetTimeout(context, {5, 0});
        std::istringstream split(words);
        std::vector<std::string> parts;
        for (std::string word; split >> word;)
            parts.push_back(word);
        std::vector<const char*> argv;
        std::vector<size_t> lengths;
        for (const std::string& part : parts) {
            argv.push_back(part.c_str());
            lengths.push_back(part.size());
        }
        auto* reply = static_cast<redisReply*>(
            redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
        if (reply) {
            out = describe(reply);
            freeReplyObject(reply);
        }
    }
    if (context)
        redisFree(context);
    return out;
}

bool RedisProcess::answers() const {
    // One that wants a password answers too, with its refusal.
    std::string reply = command("PING");
    if (reply.rfind("NOAUTH", 0) == 0)
        return true;
    if (reply != "PONG")
        return false;
    // Another test may have taken the same free port a moment earlier: then its Redis answers here while
    // ours failed to bind, and two tests would share one store. Only our own process counts.
    const std::string info = command("INFO server");
    return info.find("process_id:" + std::to_string(m_process.pid()) + "\r\n") != std::string::npos;
}

bool RedisProcess::start() {
    // A restart keeps the port the servers under test were told; a first start tries a few.
    const bool first = m_port == 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (first)
            m_port = freeLoopbackPort();
        std::vector<unsigned short> none;
        std::vector<std::string> args = {"--port",
                                         std::to_string(m_port),
                                         "--bind",
                                         "127.0.0.1",
                                         "--dir",
                                         m_dir,
                                         "--appendonly",
                                         "yes",
                                         "--appendfsync",
                                         "always",
                                         "--save",
                                         "",
                                         "--daemonize",
                                         "no",
                                         "--protected-mode",
                                         "yes",
                                         "--loglevel",
                                         "warning"};
        args.insert(args.end(), m_extraArgs.begin(), m_extraArgs.end());
        if (!m_process.start(args, {}, none))
            continue;
        // Waiting for another process to come up: there is no clock of ours to step here.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline && m_process.alive()) {
            if (answers())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_process.crash();
    }
    return false;
}

} // namespace srv::testing
