// The real glimmerdeep-rankd process under attack and under a long mixed load, with the numbers an
// operator asks about: the share of honest exchanges answered, their latency, exchanges per second and
// the server's memory at the start and at the end.
//
// - SlowPeerAttack: 2,000 slow peers (each trickling a request that never ends, coming back as soon as
//   it is let go) from 20 addresses or from 2,000, while one honest client makes one exchange after
//   another for GLIMMERDEEP_ATTACK_SECONDS (10).
// - MixedSoak: 8 honest client threads (new players, names, scores on three tables, top rows, the
//   rows around a player, a score's share) for GLIMMERDEEP_SOAK_SECONDS (60), with 400 slow peers and
//   a stream of garbage frames alongside.
//
// Honest clients close with a reset, so that a minute of exchanges does not run out of loopback
// ports. Each run starts a fresh server on a fresh database.
#include "Measuring.h"
#include "netlib/Frame.h"
#include "netlib/RequestCodec.h"
#include "netlib/TextField.h"
#include "netlib/WireBytes.h"
#include "support/RawConnection.h"
#include "support/ServerProcess.h"
#include "support/SlowPeers.h"
#include "support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace bench_server;

using rankd::testing::ServerProcess;
using srv::testing::RawConnection;
using srv::testing::SlowPeerOptions;
using srv::testing::SlowPeers;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kKey = 0x6B3C29D1u;
constexpr int32_t kGame = 14;
const char* const kTables[] = {"14_1_1_score", "14_2_1_score", "14_3_1_score"};

struct Player {
    std::string device;
    int32_t userId = 0;
};

template <typename Param> void fillHead(Param& param, const Player& player) {
    param.nGameID = kGame;
    netlib::setText(param.szDevID, player.device);
    param.nUserID = player.userId;
}

// One honest exchange from `from`: the reply message, empty when none came.
std::vector<uint8_t> exchange(unsigned short port, const char* from, const std::vector<char>& request) {
    RawConnection connection;
    std::vector<uint8_t> reply;
    if (!connection.connect(port, from))
        return {};
    connection.resetOnClose();
    if (!connection.send(netlib::sealFrame(request.data(), request.size(), kKey)) ||
        !connection.readReply(kKey, reply, 5000))
        return {};
    return reply;
}

Player createPlayer(unsigned short port, const char* from, const std::string& device) {
    SUserCreateParam param;
    param.nGameID = kGame;
    netlib::setText(param.szDevID, device);
    std::vector<uint8_t> reply = exchange(port, from, netlib::encodeCreateUserRequest(param));
    return {device, reply.size() == 16 ? netlib::getI32(reply.data() + 12) : 0};
}

// The request of the n-th step of an honest client's round, for one of its players.
std::vector<char> honestRequest(unsigned n, const Player& player, std::mt19937& random) {
    const char* table = kTables[random() % 3];
    switch (n % 6) {
    case 0: {
        SUserInfo param;
        fillHead(param, player);
        netlib::setText(param.szUserName, "soak" + std::to_string(random() % 1000));
        return netlib::encodeModifyUserNameRequest(param);
    }
    case 1:
    case 2: {
        SPointSetParam param;
        fillHead(param, player);
        SPointPerTab tab;
        tab.nValue = static_cast<int32_t>(random() % 100000);
        netlib::setText(tab.szTabKey, table);
        tab.cProp = '1';
        param.vecTabs.push_back(tab);
        return netlib::encodeSetMissionPointsRequest(param);
    }
    case 3: {
        SPointSearchNtoMParam param;
        fillHead(param, player);
        param.nFrom = 1;
        param.nTo = 7;
        netlib::setText(param.szTabKey, table);
        return netlib::encodeSearchMultiPointsRequest(param);
    }
    case 4: {
        SPointSearchNearByParam param;
        fillHead(param, player);
        param.nCount = 7;
        netlib::setText(param.szTabKey, table);
        return netlib::encodeSearchNearByRequest(param);
    }
    default: {
        SRankParam param;
        fillHead(param, player);
        param.nValue = static_cast<int32_t>(random() % 100000);
        netlib::setText(param.szTabKey, table);
        return netlib::encodeSearchRankOnceRequest(param);
    }
    }
}

// One honest client: its own players, one exchange after another until `until`.
Tally honestClient(unsigned short port, const std::string& from, int index, Clock::time_point until) {
    Tally tally;
    std::mt19937 random(static_cast<unsigned>(index) * 7919u + 1);
    std::vector<Player> players;
    // Registering its players is part of what it tries.
    for (int i = 0; i < 20; ++i) {
        tally.time([&] {
            Player player =
                createPlayer(port, from.c_str(), "soak-" + std::to_string(index) + "-" + std::to_string(i));
            if (player.userId > 0)
                players.push_back(player);
            return player.userId > 0;
        });
    }
    if (players.empty())
        return tally;
    for (unsigned n = 0; Clock::now() < until; ++n) {
        std::vector<char> request = honestRequest(n, players[random() % players.size()], random);
        tally.time([&] { return !exchange(port, from.c_str(), request).empty(); });
    }
    return tally;
}

// Frames no server should answer, one connection each, until stopped.
void garbage(unsigned short port, const std::atomic<bool>& stop, std::atomic<long>& sent) {
    std::mt19937 random(42);
    while (!stop) {
        std::vector<uint8_t> bytes(4 + random() % 200);
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(random());
        if (random() % 2)
            netlib::encodeFramePrefix(static_cast<int32_t>(bytes.size() - 4), bytes.data());
        RawConnection connection;
        if (connection.connect(port, "127.30.0.1")) {
            connection.resetOnClose();
            connection.send(bytes);
            connection.closedUnanswered(50);
            ++sent;
        }
    }
}

// Measures once against a fresh server on a fresh database.
template <typename Measure> void onFreshServer(benchmark::State& state, const Measure& measure) {
    raiseDescriptorLimit();
    for (auto _ : state) {
        srv::testing::TempDir dir;
        ServerProcess server(dir.path().string(), {"--log-level", "error"});
        if (!server.start()) {
            state.SkipWithError("the server did not start");
            return;
        }
        measure(server);
        server.stop();
    }
}

void BM_SlowPeerAttack(benchmark::State& state) {
    const int addresses = static_cast<int>(state.range(0));
    const int seconds = secondsFrom("GLIMMERDEEP_ATTACK_SECONDS", 10);
    onFreshServer(state, [&](ServerProcess& server) {
        SlowPeers attack({server.port(), 2000, addresses, 200, endlessRequest()});
        attack.start();
        while (attack.connects() < 2000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Tally tally =
            honestClient(server.port(), "127.0.0.1", 0, Clock::now() + std::chrono::seconds(seconds));
        attack.stop();
        state.counters["answered_share"] = tally.share();
        state.counters["honest_tried"] = static_cast<double>(tally.tried);
        state.counters["p50_ms"] = tally.percentileMs(0.50);
        state.counters["p99_ms"] = tally.percentileMs(0.99);
        state.counters["attack_connects"] = static_cast<double>(attack.connects());
    });
}
BENCHMARK(BM_SlowPeerAttack)->Arg(20)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_MixedSoak(benchmark::State& state) {
    const int seconds = secondsFrom("GLIMMERDEEP_SOAK_SECONDS", 60);
    onFreshServer(state, [&](ServerProcess& server) {
        SlowPeers slow({server.port(), 400, 40, 200, endlessRequest()});
        slow.start();
        std::atomic<bool> stop{false};
        std::atomic<long> garbageSent{0};
        std::thread garbageThread(garbage, server.port(), std::cref(stop), std::ref(garbageSent));

        // The memory at the start is taken once the load has run for a few seconds: caches warm, the
        // first players made.
        auto begin = Clock::now();
        auto until = begin + std::chrono::seconds(seconds);
        std::vector<Tally> tallies(8);
        std::vector<std::thread> clients;
        for (int t = 0; t < 8; ++t)
            clients.emplace_back([&, t] {
                tallies[static_cast<size_t>(t)] =
                    honestClient(server.port(), "127.20.0." + std::to_string(t + 1), t, until);
            });
        std::this_thread::sleep_for(std::chrono::seconds(std::min(5, seconds / 4 + 1)));
        long startKiB = server.memoryKiB("VmRSS");
        for (std::thread& client : clients)
            client.join();
        double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        long endKiB = server.memoryKiB("VmRSS");
        stop = true;
        garbageThread.join();
        slow.stop();

        Tally all;
        for (const Tally& tally : tallies)
            all.add(tally);
        state.counters["exchanges_per_s"] = static_cast<double>(all.answered) / elapsed;
        state.counters["answered_share"] = all.share();
        state.counters["p50_ms"] = all.percentileMs(0.50);
        state.counters["p99_ms"] = all.percentileMs(0.99);
        state.counters["rss_start_KiB"] = static_cast<double>(startKiB);
        state.counters["rss_end_KiB"] = static_cast<double>(endKiB);
        state.counters["garbage_sent"] = static_cast<double>(garbageSent.load());
        state.counters["slow_connects"] = static_cast<double>(slow.connects());
    });
}
BENCHMARK(BM_MixedSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
