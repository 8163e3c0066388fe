// The ranking server on its two stores, measured from outside as the game sees it: a new connection per
// request from 8 client threads, against one server on SQLite, one on Redis, and two (for writes also
// eight) on Redis sharing one address (--reuse-port); exchanges per second and latency percentiles, for a
// read (a player's rank) and a durable write (a better value). Then the rank queries at one million players
// through the service on Redis (the in-memory index alone is in RankingBench); the same queries through the
// service on the SQLite file of the same million against Redis' own time for them, with the ratio; and
// redis-benchmark's ZADD and ZREVRANK against the same Redis as the reference. Redis runs with appendonly yes
// and appendfsync always throughout, its data and the SQLite file on the real disk of the temporary folder.
#include "MillionPlayers.h"
#include "netlib/Frame.h"
#include "netlib/RequestCodec.h"
#include "netlib/TextField.h"
#include "rankd/DeviceProof.h"
#include "rankd/RankService.h"
#include "rankd/RedisStore.h"
#include "srv/Log.h"
#include "support/FreePort.h"
#include "support/RankClient.h"
#include "support/RawConnection.h"
#include "support/RedisProcess.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <hiredis/hiredis.h>
#include <map>
#include <memory>
#include <strings.h>
#include <thread>

namespace {

using namespace rankd;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kKey = 0x6B3C29D1u;
constexpr int kClientThreads = 8;
constexpr auto kLoadTime = std::chrono::milliseconds(1500);
constexpr int kPlayers = bench_server::kMillion;
constexpr const char* kTabKey = bench_server::kMillionTabKey;

struct Rig {
    srv::testing::TempDir dir;
    srv::testing::RedisProcess redis{dir.file("redis")};
    Rig() {
        srv::Logger::setLevel(srv::LogLevel::Error);
        if (!redis.start())
            std::fprintf(stderr, "redis-server did not start\n");
    }
    static Rig& get() {
        static Rig rig;
        return rig;
    }
};

// N servers on one store, each with a player per client thread.
class Servers {
public:
    Servers(bool redis, int count) {
        Rig& rig = Rig::get();
        const std::string tag = (redis ? "redis-" : "sqlite-") + std::to_string(count);
        const std::string listen = "127.0.0.1:" + std::to_string(srv::testing::freeLoopbackPort());
        for (int i = 0; i < count; ++i) {
            std::string dir = rig.dir.file(tag + "-" + std::to_string(i));
            std::filesystem::create_directories(dir);
            std::vector<std::string> args = {
                "--max-connections-per-peer", "100000", "--log-level", "error", "--listen", listen};
            if (redis)
                args.insert(args.end(), {"--store", rig.redis.url()});
            if (count > 1)
                args.push_back("--reuse-port");
            m_servers.push_back(std::make_unique<testing::ServerProcess>(dir, args));
            m_servers.back()->start();
        }
        testing::RankClient client(port());
        for (int t = 0; t < kClientThreads; ++t) {
            players.push_back(client.create(tag + "-bench-" + std::to_string(t)));
            client.submit(players.back(), 1);
        }
    }
    unsigned short port() const { return m_servers.front()->port(); }

    std::vector<testing::Player> players;

private:
    std::vector<std::unique_ptr<testing::ServerProcess>> m_servers;
};

template <typename Param> void fillHead(Param& param, const testing::Player& player) {
    param.nGameID = 14;
    netlib::setText(param.szDevID, player.deviceId);
    param.nUserID = player.userId;
}

std::vector<uint8_t> readRequest(const testing::Player& player) {
    SPointSearchRankParam param;
    fillHead(param, player);
    param.vecTabKeys = {kTabKey};
    std::vector<char> message = netlib::encodeSearchUserRankRequest(param);
    return netlib::sealFrame(message.data(), message.size(), kKey);
}

std::vector<uint8_t> writeRequest(const testing::Player& player, int32_t value) {
    SPointSetParam param;
    fillHead(param, player);
    SPointPerTab tab;
    tab.nValue = value;
    netlib::setText(tab.szTabKey, kTabKey);
    tab.cProp = '1';
    param.vecTabs.push_back(tab);
    std::vector<char> message = netlib::encodeSetMissionPointsRequest(param);
    return netlib::sealFrame(message.data(), message.size(), kKey);
}

// kClientThreads threads, each a connection per request from an address of its own, for kLoadTime.
void runLoad(benchmark::State& state, Servers& servers, bool write) {
    std::vector<std::vector<double>> latencies(kClientThreads);
    std::atomic<int> failures{0};
    auto started = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kClientThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::string from = "127.0.0." + std::to_string(2 + t);
            const testing::Player& player = servers.players[static_cast<size_t>(t)];
            int32_t value = 2;
            std::vector<uint8_t> read = readRequest(player);
            std::vector<uint8_t> reply;
            while (Clock::now() - started < kLoadTime) {
                std::vector<uint8_t> request = write ? writeRequest(player, value++) : read;
                auto sent = Clock::now();
                srv::testing::RawConnection connection;
                if (!connection.connect(servers.port(), from.c_str()) || !connection.send(request) ||
                    !connection.readReply(kKey, reply)) {
                    ++failures;
                    continue;
                }
                latencies[static_cast<size_t>(t)].push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::vector<double> all;
    for (const auto& list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    auto percentile = [&](double p) {
        return all.empty() ? 0 : all[static_cast<size_t>(p * (all.size() - 1))];
    };
    state.counters["exchanges_per_s"] = static_cast<double>(all.size()) / seconds;
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p90_us"] = percentile(0.90);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["failures"] = failures.load();
}

void BM_Exchange(benchmark::State& state, bool redis, int servers, bool write) {
    Servers running(redis, servers);
    for (auto _ : state)
        runLoad(state, running, write);
}
BENCHMARK_CAPTURE(BM_Exchange, SqliteOneServerRead, false, 1, false)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Exchange, RedisOneServerRead, true, 1, false)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Exchange, RedisTwoServersRead, true, 2, false)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Exchange, SqliteOneServerWrite, false, 1, true)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Exchange, RedisOneServerWrite, true, 1, true)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Exchange, RedisTwoServersWrite, true, 2, true)->Iterations(1)->UseRealTime();
// Each server waits for Redis one request at a time: more servers keep more writes in Redis' hands at
// once, and one disk sync then covers them all.
BENCHMARK_CAPTURE(BM_Exchange, RedisEightServersWrite, true, 8, true)->Iterations(1)->UseRealTime();

// A million ranked players written straight into the keys RedisStore reads (one keep-best script per
// player would take minutes), with a device proof each so that the service's ownership check passes;
// in database 1, apart from the exchanges' players.
constexpr int kMillionDatabase = 1;
class MillionOnRedis {
public:
    MillionOnRedis() {
        Rig& rig = Rig::get();
        rig.redis.command("CONFIG SET appendfsync no"); // the load only; measured with always again
        redisContext* redis = redisConnect("127.0.0.1", rig.redis.port());
        freeReplyObject(redisCommand(redis, "SELECT %d", kMillionDatabase));
        const std::string table = "gd:{t:14:" + hexKey() + "}:";
        for (int i = 1; i <= kPlayers; ++i) {
            DeviceProof proof;
            makeDeviceProof(bench_server::millionDevice(i), proof);
            int32_t value = values[static_cast<size_t>(i - 1)];
            char member[40];
            std::snprintf(member, sizeof member, "%016d:%d", i, i);
            std::string user = "gd:{users}:u:" + std::to_string(i);
            std::string id = std::to_string(i);
            std::string text = std::to_string(value);
            std::string score = std::to_string(-value);
            std::string best = text + " " + member;
            const char* hset[] = {"HSET", user.c_str(),      "game", "14",    "salt", proof.salt.data(),
                                  "hash", proof.hash.data(), "name", "player"};
            size_t hsetLengths[] = {4, user.size(), 4, 2, 4, proof.salt.size(), 4, proof.hash.size(), 4, 6};
            redisAppendCommandArgv(redis, 10, hset, hsetLengths);
            redisAppendCommand(redis, "ZADD %s%s %s %s", table.c_str(), "rank", score.c_str(), member);
            redisAppendCommand(redis, "HSET %s%s %s %s", table.c_str(), "best", id.c_str(), best.c_str());
            if (i % 1000 == 0) // kPlayers is a multiple
                drain(redis, 3000);
        }
        freeReplyObject(redisCommand(redis, "HSET %smeta order 1 seq %d", table.c_str(), kPlayers));
        freeReplyObject(redisCommand(redis, "SET gd:{users}:next %d", kPlayers));
        redisFree(redis);
        rig.redis.command("CONFIG SET appendfsync always");
        RedisAddress address;
        parseRedisUrl(rig.redis.url(), address);
        address.database = kMillionDatabase;
        store = std::make_unique<RedisStore>(address);
        service = std::make_unique<RankService>(*store, std::vector<int32_t>{14});
    }
    static MillionOnRedis& get() {
        static MillionOnRedis million;
        return million;
    }
    static std::string hexKey() {
        std::string hex;
        char byte[3];
        for (char c : std::string(kTabKey)) {
            std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(c));
            hex += byte;
        }
        return hex;
    }
    std::string rankMember(int userId) const {
        char member[40];
        std::snprintf(member, sizeof member, "%016d:%d", userId, userId);
        return member;
    }

    const std::vector<int32_t>& values = bench_server::millionValues();
    std::unique_ptr<RedisStore> store;
    std::unique_ptr<RankService> service;

private:
    static void drain(redisContext* redis, int replies) {
        for (int r = 0; r < replies; ++r) {
            void* reply = nullptr;
            redisGetReply(redis, &reply);
            freeReplyObject(reply);
        }
    }
};

void BM_RedisMillion(benchmark::State& state, bench_server::MillionQuery query) {
    bench_server::MillionQueries queries(*MillionOnRedis::get().service);
    int32_t user = 1;
    for (auto _ : state) {
        user = bench_server::MillionQueries::nextPlayer(user);
        benchmark::DoNotOptimize(queries.ask(query, user));
    }
}
BENCHMARK_CAPTURE(BM_RedisMillion, UserRank, bench_server::MillionQuery::UserRank)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedisMillion, Nearby7, bench_server::MillionQuery::Nearby7)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedisMillion, RankOnce, bench_server::MillionQuery::RankOnce)
    ->Unit(benchmark::kMicrosecond);

// Redis' own time for queries asked of it: with every command put in its slow log, the durations Redis
// measured, summed two ways. "Sent": the commands the service sent, scripts whole. "Data": the commands
// that touch the data, wherever they came from (those a script runs are logged too, by a client without
// an address): the scripts' own interpreter time left out, the least Redis could spend on the query.
class RedisOwnTime {
public:
    struct Micros {
        double sent = 0;
        double data = 0;
    };

    RedisOwnTime() : m_redis(redisConnect("127.0.0.1", Rig::get().redis.port())) {
        run("CONFIG SET slowlog-max-len 1000000");
        run("CONFIG SET slowlog-log-slower-than 0");
        run("SLOWLOG RESET");
    }
    ~RedisOwnTime() {
        run("CONFIG SET slowlog-log-slower-than 10000");
        run("CONFIG SET slowlog-max-len 128");
        run("SLOWLOG RESET");
        redisFree(m_redis);
    }
    RedisOwnTime(const RedisOwnTime&) = delete;
    RedisOwnTime& operator=(const RedisOwnTime&) = delete;

    // Since the log was reset, leaving out this object's own commands.
    Micros since() {
        auto* log = static_cast<redisReply*>(redisCommand(m_redis, "SLOWLOG GET -1"));
        Micros micros;
        for (size_t i = 0; log && log->type == REDIS_REPLY_ARRAY && i < log->elements; ++i) {
            const redisReply* entry = log->element[i];
            // id, time, duration in microseconds, the words, the client's address, its name
            if (entry->type != REDIS_REPLY_ARRAY || entry->elements < 5 || entry->element[3]->elements == 0)
                continue;
            const char* command = entry->element[3]->element[0]->str;
            const char* client = entry->element[4]->str ? entry->element[4]->str : "";
            if (strcasecmp(command, "slowlog") == 0 || strcasecmp(command, "config") == 0)
                continue;
            const bool fromScript = client[0] == '\0' || client[0] == '?';
            const bool script = strcasecmp(command, "eval") == 0 || strcasecmp(command, "evalsha") == 0;
            const auto duration = static_cast<double>(entry->element[2]->integer);
            if (!fromScript)
                micros.sent += duration;
            if (!script)
                micros.data += duration;
        }
        if (log)
            freeReplyObject(log);
        return micros;
    }

private:
    void run(const char* command) {
        if (void* reply = redisCommand(m_redis, command))
            freeReplyObject(reply);
    }

    redisContext* m_redis;
};

// A query through the service on the SQLite file of the million (the loop measured), against the same
// query through the service on Redis timed by Redis itself, without the network or the service around
// it: the baseline, asked of the same players in the same run. The goal is a ratio of at most 1.5 to
// the smaller of Redis' two times.
void BM_SqliteMillionAgainstRedis(benchmark::State& state, bench_server::MillionQuery query) {
    constexpr int kBaselineQueries = 5000;
    static std::map<bench_server::MillionQuery, RedisOwnTime::Micros> baselines; // measured once a run
    if (!baselines.count(query)) {
        bench_server::MillionQueries onRedis(*MillionOnRedis::get().service);
        RedisOwnTime own;
        int32_t user = 1;
        for (int i = 0; i < kBaselineQueries; ++i) {
            user = bench_server::MillionQueries::nextPlayer(user);
            onRedis.ask(query, user);
        }
        RedisOwnTime::Micros total = own.since();
        baselines[query] = {total.sent / kBaselineQueries, total.data / kBaselineQueries};
    }
    bench_server::MillionQueries onSqlite(bench_server::MillionOnSqlite::get().service);
    int32_t user = 1;
    auto started = Clock::now();
    for (auto _ : state) {
        user = bench_server::MillionQueries::nextPlayer(user);
        benchmark::DoNotOptimize(onSqlite.ask(query, user));
    }
    const double ours = std::chrono::duration<double, std::micro>(Clock::now() - started).count() /
                        static_cast<double>(state.iterations());
    const RedisOwnTime::Micros& redis = baselines[query];
    state.counters["sqlite_us"] = ours;
    state.counters["redis_sent_us"] = redis.sent;
    state.counters["redis_data_us"] = redis.data;
    state.counters["ratio_to_sent"] = redis.sent > 0 ? ours / redis.sent : 0;
    state.counters["ratio_to_data"] = redis.data > 0 ? ours / redis.data : 0;
}
BENCHMARK_CAPTURE(BM_SqliteMillionAgainstRedis, UserRank, bench_server::MillionQuery::UserRank)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SqliteMillionAgainstRedis, Nearby7, bench_server::MillionQuery::Nearby7)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SqliteMillionAgainstRedis, RankOnce, bench_server::MillionQuery::RankOnce)
    ->Unit(benchmark::kMicrosecond);

// Redis' own client against the same Redis: ZADD (a synced write each, 8 clients) and ZREVRANK on the
// million-player set. The requests per second it reports become the counter.
void BM_RedisBenchmarkReference(benchmark::State& state, const char* what) {
    MillionOnRedis& million = MillionOnRedis::get();
    Rig& rig = Rig::get();
    std::string command =
        std::string("redis-benchmark -p ") + std::to_string(rig.redis.port()) + " -c 8 -r 1000000 -q --csv ";
    if (std::string(what) == "zadd")
        command += "-n 5000 ZADD bench:zadd __rand_int__ m:__rand_int__";
    else
        command += "-n 20000 --dbnum " + std::to_string(kMillionDatabase) +
                   " ZREVRANK gd:{t:14:" + MillionOnRedis::hexKey() + "}:rank " + million.rankMember(4242);
    for (auto _ : state) {
        FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
        char line[512];
        std::vector<double> fields; // of the last line: rps, avg, min, p50, p95, p99, max latency (ms)
        while (pipe && std::fgets(line, sizeof line, pipe)) {
            fields.clear();
            for (const char* at = std::strchr(line, ','); at; at = std::strchr(at + 1, ','))
                fields.push_back(std::atof(at + (at[1] == '"' ? 2 : 1)));
        }
        if (pipe)
            pclose(pipe);
        if (fields.size() >= 6) {
            state.counters["requests_per_s"] = fields[0];
            state.counters["p50_us"] = fields[3] * 1000;
            state.counters["p99_us"] = fields[5] * 1000;
        }
    }
}
BENCHMARK_CAPTURE(BM_RedisBenchmarkReference, Zadd, "zadd")->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_RedisBenchmarkReference, Zrevrank, "zrevrank")->Iterations(1)->UseRealTime();

} // namespace
