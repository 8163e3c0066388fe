// Run: build/<dir>/bench/common/common_front_bench
#include "common/CGameBaseInfo.h"
#include "common/CNetOper.h"
#include "common/DevId.h"
#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"
#include "engine/SettingsStore.hpp"
#include "netlib/TextField.h"
#include "support/ServerProcess.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A temporary writable directory and, when asked for, the real server beside it.
class Setting {
public:
    explicit Setting(bool withServer) {
        char pattern[] = "/tmp/front-bench-XXXXXX";
        m_dir = mkdtemp(pattern);
        std::filesystem::create_directories(m_dir + "/server");
        engine::Logger::setLevel(engine::LogLevel::Error);
        engine::FileUtils::getInstance().setWritablePath(m_dir);
        engine::SettingsStore::getInstance().setFilePath(m_dir + "/settings.json");
        zelmora::common::setDevIdSource([] { return std::string("bench-device"); });
        if (withServer) {
            m_server = std::make_unique<rankd::testing::ServerProcess>(m_dir + "/server");
            m_ok = m_server->start();
            CGameBaseInfo::Start("127.0.0.1", m_server->port(), 14);
        } else {
            // Registered, but with no server address: the worker drops what it takes.
            engine::SettingsStore::getInstance().setIntegerForKey("GameFlag", 1);
            CGameBaseInfo::Start("", 6600, 14);
        }
        m_ok = m_ok && CNetOper::GetInstance()->WaitIdle(std::chrono::seconds(20)) &&
               CGameBaseInfo::GetGameBaseInfo().nUserID != 0;
    }
    ~Setting() {
        CGameBaseInfo::Stop();
        m_server.reset();
        std::filesystem::remove_all(m_dir);
    }
    bool ok() const { return m_ok; }

private:
    std::string m_dir;
    std::unique_ptr<rankd::testing::ServerProcess> m_server;
    bool m_ok = true;
};

_best_value bestValue(int value) {
    _best_value entry{};
    entry.caterogyID = 1;
    entry.hurdleID = 1;
    entry.nValue = value;
    netlib::setText(entry.szTabName, "score");
    entry.cProp = '1';
    return entry;
}

bool idle() {
    return CNetOper::GetInstance()->WaitIdle(std::chrono::seconds(20));
}

// The main thread's cost of one rank request: fill the record and queue it.
void BM_SendCallOnTheMainThread(benchmark::State& state) {
    Setting setting(false);
    if (!setting.ok()) {
        state.SkipWithError("the service did not start");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(CGameBaseInfo::SendCmdForGetMyRank(1, 1, 7, "score"));
    }
    idle();
}
BENCHMARK(BM_SendCallOnTheMainThread);

// A best value that does not beat the cached one: the worker opens the cache, looks it up, sends
// nothing and closes it again.
void BM_SubmissionFilteredByTheCache(benchmark::State& state) {
    Setting setting(true);
    _best_value best = bestValue(1000);
    CGameBaseInfo::SendCmdForSetBestValue(&best, 1);
    if (!setting.ok() || !idle()) {
        state.SkipWithError("the service did not start");
        return;
    }
    _best_value worse = bestValue(500);
    for (auto _ : state) {
        CGameBaseInfo::SendCmdForSetBestValue(&worse, 1);
        idle();
    }
}
BENCHMARK(BM_SubmissionFilteredByTheCache)->UseRealTime();

// A better value every time: the exchange with the server (which commits it durably) and the cache
// update.
void BM_ImprovingSubmission(benchmark::State& state) {
    Setting setting(true);
    if (!setting.ok()) {
        state.SkipWithError("the service did not start");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        _best_value best = bestValue(++value);
        CGameBaseInfo::SendCmdForSetBestValue(&best, 1);
        idle();
    }
}
BENCHMARK(BM_ImprovingSubmission)->UseRealTime();

// A seven-row rank list from request to rows taken.
void BM_RankListRoundTrip(benchmark::State& state) {
    Setting setting(true);
    _best_value best = bestValue(1000);
    CGameBaseInfo::SendCmdForSetBestValue(&best, 1);
    if (!setting.ok() || !idle()) {
        state.SkipWithError("the service did not start");
        return;
    }
    for (auto _ : state) {
        CGameBaseInfo::SendCmdForGetTotalRank(1, 1, 7, "score");
        idle();
        benchmark::DoNotOptimize(CNetOper::GetInstance()->TakeTotalRankList());
    }
}
BENCHMARK(BM_RankListRoundTrip)->UseRealTime();

} // namespace
