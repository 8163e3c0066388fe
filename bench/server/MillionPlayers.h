#pragma once

// The million ranked players the ranking measurements share: one table, values drawn from a seeded
// generator so that many players tie, player i reaching their value i-th (ties go to the smaller id),
// each with the device "bench-device-i" and the name "player". The SQLite file of them is written once
// per run in a temporary directory: the store creates the schema, and the rows go in through plain SQL
// in one transaction (a durable commit per player would take an hour).

#include "rankd/DeviceProof.h"
#include "rankd/RankService.h"
#include "rankd/SqliteStore.h"
#include "srv/Log.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench_server {

inline constexpr int kMillion = 1000000;
inline constexpr const char* kMillionTabKey = "14_1_1_score";
inline constexpr int32_t kMillionValueRange = 200000;

// Player i's value is values[i - 1].
inline const std::vector<int32_t>& millionValues() {
    static const std::vector<int32_t> values = [] {
        std::mt19937 random(14);
        std::vector<int32_t> drawn;
        drawn.reserve(kMillion);
        for (int i = 0; i < kMillion; ++i)
            drawn.push_back(static_cast<int32_t>(random() % kMillionValueRange));
        return drawn;
    }();
    return values;
}

inline std::string millionDevice(int userId) {
    return "bench-device-" + std::to_string(userId);
}

class MillionPlayerDatabase {
public:
    static MillionPlayerDatabase& get() {
        static MillionPlayerDatabase database;
        return database;
    }
    ~MillionPlayerDatabase() {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::string path() const { return m_dir + "/rank.db"; }

private:
    MillionPlayerDatabase() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rankd-bench-XXXXXX").string();
        m_dir = mkdtemp(pattern.data()) ? pattern : ".";
        srv::Logger::setLevel(srv::LogLevel::Error);
        rankd::SqliteStore::open(path());
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        sqlite3_exec(db,
                     "BEGIN; INSERT INTO rank_tables(table_id, game_id, tab_key, higher_better, created_at) "
                     "VALUES(1, 14, CAST('14_1_1_score' AS BLOB), 1, 0)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* user = nullptr;
        sqlite3_stmt* score = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO users(user_id, game_id, device_salt, device_hash, name, created_at) "
                           "VALUES(?1, 14, ?2, ?3, CAST('player' AS BLOB), 0)",
                           -1, &user, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO scores(table_id, user_id, value, reached_seq, reached_at) "
                           "VALUES(1, ?1, ?2, ?1, 0)",
                           -1, &score, nullptr);
        const std::vector<int32_t>& values = millionValues();
        for (int i = 1; i <= kMillion; ++i) {
            rankd::DeviceProof proof;
            rankd::makeDeviceProof(millionDevice(i), proof);
            sqlite3_bind_int(user, 1, i);
            sqlite3_bind_blob(user, 2, proof.salt.data(), static_cast<int>(proof.salt.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_blob(user, 3, proof.hash.data(), static_cast<int>(proof.hash.size()),
                              SQLITE_TRANSIENT);
            sqlite3_step(user);
            sqlite3_reset(user);
            sqlite3_bind_int(score, 1, i);
            sqlite3_bind_int(score, 2, values[static_cast<size_t>(i - 1)]);
            sqlite3_step(score);
            sqlite3_reset(score);
        }
        sqlite3_finalize(user);
        sqlite3_finalize(score);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    std::string m_dir;
};

// The service on the SQLite store of the million, opened once per run.
struct MillionOnSqlite {
    std::unique_ptr<rankd::SqliteStore> store = rankd::SqliteStore::open(MillionPlayerDatabase::get().path());
    rankd::RankService service{*store, {14}};
    static MillionOnSqlite& get() {
        static MillionOnSqlite loaded;
        return loaded;
    }
};

// What a player of the million asks as the game shows their standing: their rank, the 7 rows around
// them, and how a value compares (rank-once).
enum class MillionQuery { UserRank, Nearby7, RankOnce };

// Asks the queries of a service, as the player given, with their own device id. The answers' vectors
// are kept between calls, as a server's would be warm.
class MillionQueries {
public:
    explicit MillionQueries(rankd::RankService& service) : m_service(service) {}

    int ask(MillionQuery query, int32_t userId) {
        m_device = millionDevice(userId);
        const rankd::UserHead head{14, m_device, userId};
        std::string_view tabKey = kMillionTabKey;
        switch (query) {
        case MillionQuery::UserRank:
            m_ranks.clear();
            return m_service.searchUserRank(head, std::span<const std::string_view>(&tabKey, 1), m_ranks);
        case MillionQuery::Nearby7:
            m_rows.clear();
            return m_service.searchNearBy(head, 7, tabKey, m_rows);
        case MillionQuery::RankOnce:
            return m_service.searchRankOnce(head, userId % kMillionValueRange, tabKey, m_counts);
        }
        return -1;
    }

    // The players asking, one after another (from 1): spread over the whole table.
    static int32_t nextPlayer(int32_t userId) { return (userId - 1 + 7919) % kMillion + 1; }

private:
    rankd::RankService& m_service;
    std::string m_device;
    std::vector<rankd::UserRank> m_ranks;
    std::vector<rankd::RankRow> m_rows;
    rankd::RankCounts m_counts;
};

} // namespace bench_server
