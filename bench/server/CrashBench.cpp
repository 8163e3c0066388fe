// The long run of the crash proof: the real glimmerdeep-rankd process killed with SIGKILL under writes
// from 8 client threads, restarted on the same database and checked, GLIMMERDEEP_CRASH_ROUNDS (50)
// times, each after about GLIMMERDEEP_CRASH_LOAD_MS (400) of load. Every write answered as kept and
// every player answered with an id must be found after each restart; a run that misses one fails.
#include "Measuring.h"
#include "support/CrashRounds.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

using namespace rankd::testing;

void BM_KillUnderWriteLoad(benchmark::State& state) {
    CrashRoundsOptions options;
    options.rounds = bench_server::secondsFrom("GLIMMERDEEP_CRASH_ROUNDS", 50);
    options.load = std::chrono::milliseconds(bench_server::secondsFrom("GLIMMERDEEP_CRASH_LOAD_MS", 400));
    options.writers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        srv::testing::TempDir dir; // a real disk
        ServerProcess server(dir.path().string(), {"--log-level", "warn"});
        if (!server.start()) {
            state.SkipWithError("the server did not start");
            return;
        }
        CrashRoundsResult result = runCrashRounds(server, options);
        server.stop();
        state.counters["rounds"] = result.rounds;
        state.counters["acknowledged"] = static_cast<double>(result.acknowledged);
        state.counters["registered"] = static_cast<double>(result.registered);
        state.counters["missing"] = static_cast<double>(result.missing);
        if (result.missing > 0 || result.rounds < options.rounds)
            state.SkipWithError(result.found.empty() ? "rounds missing" : result.found.front().c_str());
    }
}
BENCHMARK(BM_KillUnderWriteLoad)->Arg(8)->Arg(32)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
