// Run: build/<dir>/bench/online/online_bench
//
// BM_PlayFrame/0 is a drawn frame of Against Time with the ranking service idle, /1 the same frame while the
// worker waits on a peer that takes each request and never answers: the main thread must not notice.
// BM_GameOverExchange is what the end of a game asks of the real server: the new best and its placement,
// from the queueing to the answer in the result list.
#include "DrawnPlay.h"
#include "ScriptedPeer.h"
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

std::string temporaryDirectory() {
    std::string dir = (std::filesystem::temp_directory_path() / "glimmerdeep-online-bench-XXXXXX").string();
    return mkdtemp(dir.data()) != nullptr ? dir : std::string();
}

void BM_PlayFrame(benchmark::State& state) {
    engine::Logger::setLevel(engine::LogLevel::Error);
    const std::string dir = temporaryDirectory();
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        netlib_test::ScriptedPeer stalled([](netlib_test::PeerConnection& connection) {
            netlib_test::Bytes request;
            connection.readRequest(request);
            connection.waitForClose();
        });
        DrawnPlay play(dir, GLIMMERDEEP_RESOURCE_DIR);
        const bool inFlight = state.range(0) == 1;
        if (inFlight) {
            // Registered already, so that the requests themselves go out; enough of them queued that one is
            // always waiting on the peer.
            engine::SettingsStore::getInstance().setIntegerForKey("GameFlag", 1);
            CGameBaseInfo::Start("127.0.0.1", stalled.port(), 14);
            for (int i = 0; i < 64; ++i) {
                CGameBaseInfo::SendCmdForGetScoreRank(3, 1, 100, '1', "score");
            }
        }
        if (!play.session().start(3, 5)) {
            state.SkipWithError("no game could be started");
        } else {
            play.drawEveryFrame(true);
            play.session().stepFrames(2);
            for (auto _ : state) {
                play.session().stepFrames(1);
            }
            if (inFlight && CNetOper::GetInstance()->WaitIdle(std::chrono::milliseconds(0))) {
                state.SkipWithError("no request was in flight");
            }
        }
        CGameBaseInfo::Stop();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_PlayFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GameOverExchange(benchmark::State& state) {
    engine::Logger::setLevel(engine::LogLevel::Error);
    const std::string dir = temporaryDirectory();
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    std::filesystem::create_directories(dir + "/server");
    engine::FileUtils::getInstance().setWritablePath(dir);
    engine::SettingsStore::getInstance().setFilePath(dir + "/settings.json");
    zelmora::common::setDevIdSource([] { return std::string("bench-device"); });
    {
        rankd::testing::ServerProcess server(dir + "/server");
        if (!server.start()) {
            state.SkipWithError("the ranking server did not start");
            return;
        }
        CGameBaseInfo::Start("127.0.0.1", server.port(), 14);
        CNetOper* service = CNetOper::GetInstance();
        if (!service->WaitIdle(std::chrono::seconds(20)) || CGameBaseInfo::GetGameBaseInfo().nUserID == 0) {
            state.SkipWithError("no registration");
        }
        int best = 0;
        for (auto _ : state) {
            // Each game beats the last, so the cache lets the best through every time.
            _best_value entry{};
            entry.caterogyID = 3;
            entry.hurdleID = 1;
            entry.nValue = ++best;
            netlib::setText(entry.szTabName, "score");
            entry.cProp = '1';
            CGameBaseInfo::SendCmdForSetBestValue(&entry, 1);
            CGameBaseInfo::SendCmdForGetScoreRank(3, 1, best, '1', "score");
            if (!service->WaitIdle(std::chrono::seconds(20)) || service->TakeScoreRankList().size() != 1) {
                state.SkipWithError("the exchange did not complete");
                break;
            }
        }
        CGameBaseInfo::Stop();
    }
    zelmora::common::setDevIdSource({});
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_GameOverExchange)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
