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
#include <sqlite3.h>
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

// A database of a million ranked players, written once per run in a temporary directory: the store
// creates the schema, and the rows go in through plain SQL in one transaction (a durable commit per
// player would take an hour).
class MillionPlayerDatabase {
public:
    MillionPlayerDatabase() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rankd-bench-XXXXXX").string();
        m_dir = mkdtemp(pattern.data()) ? pattern : ".";
        srv::Logger::setLevel(srv::LogLevel::Error);
        SqliteStore::open(path());
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        sqlite3_exec(db,
                     "BEGIN; INSERT INTO rank_tables(table_id, game_id, tab_key, higher_better, created_at) "
                     "VALUES(1, 14, CAST('14_1_1_score' AS BLOB), 1, 0)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* user = nullptr;
        sqlite3_stmt* score = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO users(user_id, game_id, device_salt, device_hash, created_at) "
                           "VALUES(?1, 14, ?2, ?3, 0)",
                           -1, &user, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO scores(table_id, user_id, value, reached_seq, reached_at) "
                           "VALUES(1, ?1, ?2, ?1, 0)",
                           -1, &score, nullptr);
        srand48(14);
        for (int i = 0; i < kPlayers; ++i) {
            DeviceProof proof;
            makeDeviceProof("bench-device-" + std::to_string(i), proof);
            sqlite3_bind_int(user, 1, i + 1);
            sqlite3_bind_blob(user, 2, proof.salt.data(), static_cast<int>(proof.salt.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_blob(user, 3, proof.hash.data(), static_cast<int>(proof.hash.size()),
                              SQLITE_TRANSIENT);
            sqlite3_step(user);
            sqlite3_reset(user);
            sqlite3_bind_int(score, 1, i + 1);
            sqlite3_bind_int(score, 2, static_cast<int>(lrand48() % 200000));
            sqlite3_step(score);
            sqlite3_reset(score);
        }
        sqlite3_finalize(user);
        sqlite3_finalize(score);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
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

// Opening the store rebuilds the in-memory index from the file.
void BM_ServiceStartUpLoad(benchmark::State& state) {
    const std::string path = MillionPlayerDatabase::get().path();
    for (auto _ : state)
        benchmark::DoNotOptimize(SqliteStore::open(path));
    state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_ServiceStartUpLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

struct LoadedService {
    std::unique_ptr<SqliteStore> store = SqliteStore::open(MillionPlayerDatabase::get().path());
    RankService service{*store, {14}};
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
