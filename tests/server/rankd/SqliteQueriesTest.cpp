// The SQLite store answers rank, count and row queries and the ownership check from memory. Here each
// answer is held against the same question asked of the file in plain SQL, on a seeded population with
// many ties, in both orders of table, after writes, renames, a restart and transactions the file refused.
#include "rankd/SqliteStore.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace rankd {
namespace {

constexpr int32_t kGame = 14;

struct TableCase {
    const char* tabKey;
    bool higherBetter;
};
// Values in a narrow range, so that most players share theirs with others and the order falls to who
// reached it first and then to the smaller user id.
constexpr TableCase kTables[] = {{"14_1_1_score", true}, {"14_3_1_time", false}};
constexpr int32_t kLowest = 100;
constexpr int32_t kHighest = 112;

// The file, asked through a connection of its own.
class FileAnswers {
public:
    explicit FileAnswers(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~FileAnswers() { sqlite3_close(m_db); }
    FileAnswers(const FileAnswers&) = delete;
    FileAnswers& operator=(const FileAnswers&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    }

    // The ordered rows of a table: user id, value, name; best first.
    std::vector<StoredRow> rows(std::string_view tabKey) {
        const char* sql =
            "SELECT s.user_id, s.value, u.name FROM scores s "
            "JOIN rank_tables t ON t.table_id = s.table_id JOIN users u ON u.user_id = s.user_id "
            "WHERE t.game_id = ?1 AND t.tab_key = ?2 "
            "ORDER BY CASE WHEN t.higher_better THEN -s.value ELSE s.value END, s.reached_seq, "
            "s.user_id";
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        sqlite3_bind_int(statement, 1, kGame);
        sqlite3_bind_blob(statement, 2, tabKey.data(), static_cast<int>(tabKey.size()), SQLITE_TRANSIENT);
        std::vector<StoredRow> out;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const void* name = sqlite3_column_blob(statement, 2);
            out.push_back({sqlite3_column_int(statement, 0), sqlite3_column_int(statement, 1),
                           name ? std::string(static_cast<const char*>(name),
                                              static_cast<size_t>(sqlite3_column_bytes(statement, 2)))
                                : std::string()});
        }
        sqlite3_finalize(statement);
        return out;
    }

    // Every player: id, game, salt, hash, name.
    std::vector<StoredUser> users() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT user_id, game_id, device_salt, device_hash, name FROM users", -1,
                           &statement, nullptr);
        std::vector<StoredUser> out;
        auto bytes = [&](int column) {
            const void* data = sqlite3_column_blob(statement, column);
            return data ? std::string(static_cast<const char*>(data),
                                      static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                        : std::string();
        };
        while (sqlite3_step(statement) == SQLITE_ROW)
            out.push_back({sqlite3_column_int(statement, 0),
                           sqlite3_column_int(statement, 1),
                           {bytes(2), bytes(3)},
                           bytes(4)});
        sqlite3_finalize(statement);
        return out;
    }

private:
    sqlite3* m_db = nullptr;
};

class SqliteQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        srand48(18);
        reopen();
        file = std::make_unique<FileAnswers>(dir.file("rank.db"));
    }

    void reopen() {
        store.reset();
        store = SqliteStore::open(dir.file("rank.db"));
        ASSERT_TRUE(store);
    }

    int32_t newUser(const std::string& device) {
        DeviceProof proof;
        EXPECT_TRUE(makeDeviceProof(device, proof));
        int32_t id = 0;
        EXPECT_EQ(store->createUser(kGame, proof, id), StoreStatus::Ok);
        return id;
    }

    // Players joining over time, each offering a random value to each table a few times, so that the
    // values reached late and the ones kept from early interleave.
    void seed(int players) {
        for (int i = 0; i < players; ++i) {
            int32_t id = newUser("device-" + std::to_string(users.size()));
            users.push_back(id);
            if (i % 3 != 2) {
                ASSERT_EQ(store->setUserName(id, "player " + std::to_string(id)), StoreStatus::Ok);
            }
        }
        for (int round = 0; round < 3; ++round) {
            for (int32_t id : users) {
                if (lrand48() % 5 == 0)
                    continue; // some players never rank in some tables
                const TableCase& table = kTables[lrand48() % 2];
                BestValue value{table.tabKey, table.higherBetter,
                                static_cast<int32_t>(kLowest + lrand48() % (kHighest - kLowest + 1))};
                ASSERT_EQ(store->keepBest(kGame, id, std::span<const BestValue>(&value, 1)), StoreStatus::Ok);
            }
        }
    }

    // Every query the store answers from memory, for every player and value, against the file->
    void expectMemoryMatchesFile() {
        for (const StoredUser& expected : file->users()) {
            StoredUser found;
            ASSERT_EQ(store->findUser(expected.userId, found), StoreStatus::Ok) << expected.userId;
            EXPECT_EQ(found.gameId, expected.gameId);
            EXPECT_EQ(found.device.salt, expected.device.salt);
            EXPECT_EQ(found.device.hash, expected.device.hash);
            EXPECT_EQ(found.name, expected.name) << expected.userId;
        }
        for (const TableCase& table : kTables) {
            SCOPED_TRACE(table.tabKey);
            const std::vector<StoredRow> ordered = file->rows(table.tabKey);
            const auto ranked = static_cast<int64_t>(ordered.size());
            for (int32_t id : users) {
                Standing standing;
                ASSERT_EQ(store->standing(kGame, table.tabKey, id, standing), StoreStatus::Ok);
                auto at = std::find_if(ordered.begin(), ordered.end(),
                                       [&](const StoredRow& row) { return row.userId == id; });
                EXPECT_EQ(standing.ranked, ranked);
                EXPECT_EQ(standing.position, at == ordered.end() ? -1 : at - ordered.begin()) << id;
                if (at != ordered.end()) {
                    EXPECT_EQ(standing.value, at->value) << id;
                }
            }
            for (int32_t value = kLowest - 1; value <= kHighest + 1; ++value) {
                ValueCounts counts;
                ASSERT_EQ(store->countValue(kGame, table.tabKey, value, counts), StoreStatus::Ok);
                EXPECT_EQ(counts.ranked, ranked);
                EXPECT_EQ(counts.better, std::count_if(ordered.begin(), ordered.end(),
                                                       [&](const StoredRow& r) {
                                                           return table.higherBetter ? r.value > value
                                                                                     : r.value < value;
                                                       }))
                    << value;
                EXPECT_EQ(counts.equal, std::count_if(ordered.begin(), ordered.end(),
                                                      [&](const StoredRow& r) { return r.value == value; }))
                    << value;
            }
            struct Window {
                const char* what;
                int64_t first;
                int64_t count;
            };
            const Window windows[] = {
                {"the top", 0, 7},
                {"the middle", ranked / 2 - 3, 7},
                {"over the end", ranked - 3, 7},
                {"past the end", ranked, 5},
                {"before the start", -3, 7},
                {"the whole table", 0, ranked},
            };
            for (const Window& window : windows) {
                std::vector<StoredRow> found;
                ASSERT_EQ(store->rows(kGame, table.tabKey, window.first, window.count, found),
                          StoreStatus::Ok);
                std::vector<StoredRow> expected;
                for (int64_t place = std::max<int64_t>(0, window.first);
                     place < std::min(ranked, window.first + window.count); ++place)
                    expected.push_back(ordered[static_cast<size_t>(place)]);
                ASSERT_EQ(found.size(), expected.size()) << window.what;
                for (size_t i = 0; i < found.size(); ++i) {
                    EXPECT_EQ(found[i].userId, expected[i].userId) << window.what << " " << i;
                    EXPECT_EQ(found[i].value, expected[i].value) << window.what << " " << i;
                    EXPECT_EQ(found[i].name, expected[i].name) << window.what << " " << i;
                }
            }
        }
    }

    srv::testing::TempDir dir;
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<FileAnswers> file; // opened once the store has made the file
    std::vector<int32_t> users;
};

TEST_F(SqliteQueriesTest, MemoryAnswersAsTheFileDoesThroughWritesRenamesAndARestart) {
    seed(300);
    ASSERT_GT(file->rows(kTables[0].tabKey).size(), 100u);
    expectMemoryMatchesFile();

    // More players, better values for some of the first ones, and new names.
    seed(120);
    for (size_t i = 0; i < users.size(); i += 7)
        ASSERT_EQ(store->setUserName(users[i], "renamed " + std::to_string(i)), StoreStatus::Ok);
    expectMemoryMatchesFile();

    reopen();
    expectMemoryMatchesFile();
    StoreTotals totals;
    ASSERT_EQ(store->totals(totals), StoreStatus::Ok);
    EXPECT_EQ(totals.players, static_cast<int64_t>(users.size()));
}

TEST_F(SqliteQueriesTest, AChangeTheFileRefusesLeavesMemoryAsTheFile) {
    seed(80);
    // The file refuses the values 666 and 6 (better than any held in the higher- and the lower-better
    // table), the name "refused" and a new user of game 99: each change then fails in the middle of
    // its statement or transaction.
    file->exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON scores WHEN NEW.value IN (666, 6) "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
               "CREATE TRIGGER refuse_update BEFORE UPDATE ON scores WHEN NEW.value IN (666, 6) "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
               "CREATE TRIGGER refuse_name BEFORE UPDATE ON users WHEN NEW.name = CAST('refused' AS BLOB) "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
               "CREATE TRIGGER refuse_user BEFORE INSERT ON users WHEN NEW.game_id = 99 "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END;");

    const std::vector<StoredRow> held = file->rows(kTables[0].tabKey);
    const int32_t ranked = held.at(held.size() / 2).userId;
    Standing before;
    ASSERT_EQ(store->standing(kGame, kTables[0].tabKey, ranked, before), StoreStatus::Ok);
    struct Case {
        const char* what;
        std::vector<BestValue> values;
    };
    const Case cases[] = {
        {"a better value, then a refused one in the other table",
         {{kTables[0].tabKey, true, kHighest + 50}, {kTables[1].tabKey, false, 6}}},
        {"a new table, then a refused value in it", {{"14_9_9_new", true, 5}, {"14_9_9_new", true, 666}}},
        {"a refused improvement of a value held", {{kTables[0].tabKey, true, 666}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store->keepBest(kGame, ranked, c.values), StoreStatus::Error) << c.what;
        Standing now;
        EXPECT_EQ(store->standing(kGame, "14_9_9_new", ranked, now), StoreStatus::NotFound) << c.what;
        ASSERT_EQ(store->standing(kGame, kTables[0].tabKey, ranked, now), StoreStatus::Ok);
        EXPECT_EQ(now.position, before.position) << c.what;
        EXPECT_EQ(now.value, before.value) << c.what;
    }
    EXPECT_EQ(store->setUserName(ranked, "refused"), StoreStatus::Error);
    int32_t refusedId = 0;
    DeviceProof proof;
    ASSERT_TRUE(makeDeviceProof("device-refused", proof));
    EXPECT_EQ(store->createUser(99, proof, refusedId), StoreStatus::Error);
    StoredUser none;
    EXPECT_EQ(store->findUser(users.back() + 1, none), StoreStatus::NotFound);
    expectMemoryMatchesFile();

    // The store goes on as before once the file takes changes again.
    file->exec("DROP TRIGGER refuse_insert; DROP TRIGGER refuse_update; DROP TRIGGER refuse_name;"
               "DROP TRIGGER refuse_user");
    seed(10);
    expectMemoryMatchesFile();
}

} // namespace
} // namespace rankd
