// The real glimmerdeep-recommendd process under attack on both of its ports at once: 2,000 slow peers
// trickling requests that never end into the request port and 2,000 trickling HTTP heads into the icon
// port, from 20 addresses or from 2,000, while one honest client asks for an open state and an icon in
// turn for GLIMMERDEEP_ATTACK_SECONDS (10). The honest client is paced (one exchange every 2 ms) so
// that its own closed connections do not run out of loopback ports.
#include "Measuring.h"
#include "netlib/RecommendClient.h"
#include "support/HttpGet.h"
#include "support/ServiceProcess.h"
#include "support/SlowPeers.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace bench_server;
using recommendd::testing::ServiceProcess;
using srv::testing::SlowPeerOptions;
using srv::testing::SlowPeers;
using Clock = std::chrono::steady_clock;

std::vector<uint8_t> endlessHead() {
    std::string head = "GET /sample-tide.png HTTP/1.1\r\nX-Slow: " + std::string(400, 'a');
    return {head.begin(), head.end()};
}

void BM_RecommendSlowPeerAttack(benchmark::State& state) {
    raiseDescriptorLimit();
    const int addresses = static_cast<int>(state.range(0));
    const int seconds = secondsFrom("GLIMMERDEEP_ATTACK_SECONDS", 10);
    for (auto _ : state) {
        srv::testing::TempDir dir;
        ServiceProcess service(dir.path().string(), {"--log-level", "error"});
        if (!service.start()) {
            state.SkipWithError("the service did not start");
            return;
        }
        SlowPeers onRequests({service.port(), 2000, addresses, 200, endlessRequest()});
        SlowPeers onIcons({service.httpPort(), 2000, addresses, 200, endlessHead()});
        onRequests.start();
        onIcons.start();
        while (onRequests.connects() < 2000 || onIcons.connects() < 2000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Tally requests;
        Tally icons;
        auto until = Clock::now() + std::chrono::seconds(seconds);
        for (int n = 0; Clock::now() < until; ++n) {
            if (n % 2 == 0) {
                requests.time([&] {
                    uint8_t open = 0;
                    return netlib::fetchOpenState(service.settings(), "com.zelmora.honest", 1.0f, open);
                });
            } else {
                icons.time([&] {
                    return srv::testing::httpGet(service.httpPort(), "/sample-tide.png").status == 200;
                });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        onRequests.stop();
        onIcons.stop();
        state.counters["requests_share"] = requests.share();
        state.counters["requests_p99_ms"] = requests.percentileMs(0.99);
        state.counters["icons_share"] = icons.share();
        state.counters["icons_p99_ms"] = icons.percentileMs(0.99);
        state.counters["honest_tried"] = static_cast<double>(requests.tried + icons.tried);
        service.stop();
    }
}
BENCHMARK(BM_RecommendSlowPeerAttack)
    ->Arg(20)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
