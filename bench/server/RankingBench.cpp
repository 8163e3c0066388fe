// Rank, count and nearby queries on a table of a million players: the in-memory index alone, and the
// service over a real SQLite file (which adds the player's own row and the names of the rows shown),
// plus the start-up rebuild of the index from that file.
#include "rankd/RankIndex.h"
#include "rankd/RankService.h"
#include "rankd/SqliteStore.h"
#include "srv/Log.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace rankd;

constexpr int kPlayers = 1000000;
constexpr const char* kKey = "14_1_1_score";

std::vector<RankEntry> millionEntries() {
    srand48(14);
    std::vector<RankEntry> entries;
    entries.reserve(kPlayers);
    for (int i = 0; i < kPlayers; ++i)
        entries.push_back(
            {RankEntry::normalisedKey(static_cast<int32_t>(lrand48() % 200000), true), i + 1, i + 1});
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
        key = (key + 7919) % 200000;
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

// A database of a million ranked players, written once per run in a temporary directory.
class MillionPlayerDatabase {
public:
    MillionPlayerDatabase() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rankd-bench-XXXXXX").string();
        m_dir = mkdtemp(pattern.data()) ? pattern : ".";
        srv::setLogLevel(srv::LogLevel::Error);
        auto store = SqliteStore::open(path());
        int64_t table = 0;
        store->beginChange();
        store->createTable(14, kKey, true, table);
        srand48(14);
        for (int i = 0; i < kPlayers; ++i) {
            int32_t userId = 0;
            DeviceProof proof;
            makeDeviceProof("bench-device-" + std::to_string(i), proof);
            store->createUser(14, proof, userId);
            store->putScore(table, {userId, static_cast<int32_t>(lrand48() % 200000), i + 1});
        }
        store->commitChange();
    }
    ~MillionPlayerDatabase() {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::string path() const { return m_dir + "/rank.db"; }
    static MillionPlayerDatabase& get() {
        static MillionPlayerDatabase database;
        return database;
    }

private:
    std::string m_dir;
};

void BM_ServiceStartUpLoad(benchmark::State& state) {
    auto store = SqliteStore::open(MillionPlayerDatabase::get().path());
    for (auto _ : state) {
        RankService service(*store, {14});
        benchmark::DoNotOptimize(service.load());
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_ServiceStartUpLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

struct LoadedService {
    std::unique_ptr<SqliteStore> store = SqliteStore::open(MillionPlayerDatabase::get().path());
    RankService service{*store, {14}};
    LoadedService() { service.load(); }
    static LoadedService& get() {
        static LoadedService loaded;
        return loaded;
    }
    UserHead head(int32_t userId) {
        m_device = "bench-device-" + std::to_string(userId - 1);
        return {14, m_device, userId};
    }

private:
    std::string m_device;
};

void BM_ServiceUserRank(benchmark::State& state) {
    LoadedService& loaded = LoadedService::get();
    std::string_view key = kKey;
    std::vector<UserRank> ranks;
    int32_t user = 0;
    for (auto _ : state) {
        user = (user + 7919) % kPlayers;
        ranks.clear();
        benchmark::DoNotOptimize(loaded.service.searchUserRank(
            loaded.head(user + 1), std::span<const std::string_view>(&key, 1), ranks));
    }
}
BENCHMARK(BM_ServiceUserRank);

void BM_ServiceRankOnce(benchmark::State& state) {
    LoadedService& loaded = LoadedService::get();
    RankCounts counts;
    int32_t user = 0;
    for (auto _ : state) {
        user = (user + 7919) % kPlayers;
        benchmark::DoNotOptimize(
            loaded.service.searchRankOnce(loaded.head(user + 1), user % 200000, kKey, counts));
    }
}
BENCHMARK(BM_ServiceRankOnce);

void BM_ServiceNearby7(benchmark::State& state) {
    LoadedService& loaded = LoadedService::get();
    std::vector<RankRow> rows;
    int32_t user = 0;
    for (auto _ : state) {
        user = (user + 7919) % kPlayers;
        rows.clear();
        benchmark::DoNotOptimize(loaded.service.searchNearBy(loaded.head(user + 1), 7, kKey, rows));
    }
}
BENCHMARK(BM_ServiceNearby7);

} // namespace
