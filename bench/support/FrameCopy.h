#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

// The floor every frame pays at least once, for benchmarks to set their figures beside: the seconds one
// 720 x 1280 RGBA frame takes to copy, the fastest of a few rounds.
inline double frameCopySeconds() {
    using Clock = std::chrono::steady_clock;
    std::vector<std::uint8_t> from(720u * 1280u * 4u, 7);
    std::vector<std::uint8_t> to(from.size());
    double best = 1e9;
    for (int round = 0; round < 20; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < 20; ++i) {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / 20.0);
    }
    return best;
}
