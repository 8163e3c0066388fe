// Rank, count and nearby queries on a table of a million players: the in-memory index alone, and the
// service over a real SQLite file (which adds the ownership check, the player's own entry and the
// names of the rows shown), plus the start-up rebuild of memory from that file. RedisBench asks the
// same queries of the same million on Redis in the same run, as the baseline.
#include "MillionPlayers.h"
#include "rankd/RankIndex.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace rankd;
using bench_server::MillionPlayerDatabase;

constexpr int kPlayers = bench_server::kMillion;

std::vector<RankEntry> millionEntries() {
    const std::vector<int32_t>& values = bench_server::millionValues();
    std::vector<RankEntry> entries;
    entries.reserve(kPlayers);
    for (int i = 0; i < kPlayers; ++i)
        entries.push_back({RankEntry::normalisedKey(values[static_cast<size_t>(i)], true), i + 1, i + 1});
    return entries;
}

RankIndex& millionIndex() {
    static RankIndex index = [] {
        RankIndex built;
        built.assign(millionEntries());
        return built;
    }();
    return index;
}

void BM_IndexBulkLoad(benchmark::State& state) {
    std::vector<RankEntry> entries = millionEntries();
    for (auto _ : state) {
        RankIndex index;
        index.assign(entries);
        benchmark::DoNotOptimize(index.size());
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_IndexBulkLoad)->Unit(benchmark::kMillisecond);

void BM_IndexRankOfPlayer(benchmark::State& state) {
    RankIndex& index = millionIndex();
    std::vector<RankEntry> probes;
    index.range(0, kPlayers, probes);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(index.countBefore(probes[(i += 7919) % probes.size()]));
}
BENCHMARK(BM_IndexRankOfPlayer);

void BM_IndexCountBetterWorseEqual(benchmark::State& state) {
    RankIndex& index = millionIndex();
    int64_t key = 0;
    for (auto _ : state) {
        key = (key + 7919) % bench_server::kMillionValueRange;
        benchmark::DoNotOptimize(index.countKeyBelow(-key));
        benchmark::DoNotOptimize(index.countKeyAtMost(-key));
    }
}
BENCHMARK(BM_IndexCountBetterWorseEqual);

void BM_IndexNearbyRows(benchmark::State& state) {
    RankIndex& index = millionIndex();
    std::vector<RankEntry> rows;
    int64_t position = 0;
    for (auto _ : state) {
        position = (position + 7919) % kPlayers;
        rows.clear();
        index.range(position - 3, 7, rows);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_IndexNearbyRows);

void BM_IndexImproveOnePlayer(benchmark::State& state) {
    RankIndex index;
    index.assign(millionEntries());
    std::vector<RankEntry> all;
    index.range(0, kPlayers, all);
    int64_t seq = kPlayers + 1;
    size_t i = 0;
    for (auto _ : state) {
        RankEntry& entry = all[(i += 7919) % all.size()];
        index.erase(entry);
        entry.key -= 1000;
        entry.reachedSeq = seq++;
        index.insert(entry);
    }
}
BENCHMARK(BM_IndexImproveOnePlayer);

// Opening the store rebuilds the in-memory index from the file.
void BM_ServiceStartUpLoad(benchmark::State& state) {
    const std::string path = MillionPlayerDatabase::get().path();
    for (auto _ : state)
        benchmark::DoNotOptimize(SqliteStore::open(path));
    state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_ServiceStartUpLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// The queries through the service on the SQLite file: the index, the players' values beside it and
// the players' directory, with the ownership check each request makes.
void BM_Service(benchmark::State& state, bench_server::MillionQuery query) {
    bench_server::MillionQueries queries(bench_server::MillionOnSqlite::get().service);
    int32_t user = 1;
    for (auto _ : state) {
        user = bench_server::MillionQueries::nextPlayer(user);
        benchmark::DoNotOptimize(queries.ask(query, user));
    }
}
BENCHMARK_CAPTURE(BM_Service, UserRank, bench_server::MillionQuery::UserRank);
BENCHMARK_CAPTURE(BM_Service, RankOnce, bench_server::MillionQuery::RankOnce);
BENCHMARK_CAPTURE(BM_Service, Nearby7, bench_server::MillionQuery::Nearby7);

// The health check's read of the file, which every request behind it waits for.
void BM_ServiceStoreAnswers(benchmark::State& state) {
    RankService& service = bench_server::MillionOnSqlite::get().service;
    for (auto _ : state)
        benchmark::DoNotOptimize(service.storeAnswers());
}
BENCHMARK(BM_ServiceStoreAnswers)->Unit(benchmark::kMicrosecond);

} // namespace
