// The same seeded stream of random requests answered on SQLite and on Redis must give the same bytes:
// one server on a SQLite file against two servers sharing one Redis, the stream alternating between
// the two. First the whole protocol layer in-process (tens of thousands of requests), then the real
// processes over real connections (fewer: each is a connection of its own).
//
// The data lives on a memory file system where there is one: the answers are what is compared here,
// and a disk sync per write would make the stream take minutes (durability has its own tests).
#include "netlib/Frame.h"
#include "netlib/WireBytes.h"
#include "rankd/RankRequestHandler.h"
#include "rankd/RankService.h"
#include "rankd/RedisStore.h"
#include "rankd/SqliteStore.h"
#include "srv/Log.h"
#include "support/CommandStream.h"
#include "support/RawConnection.h"
#include "support/RedisProcess.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace rankd::testing {
namespace {

constexpr uint32_t kKey = 0x6B3C29D1u; // the client's default, which the servers use unless told

std::filesystem::path memoryBase() {
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                            : std::filesystem::temp_directory_path();
}

// What an operator puts in before the players come: the gifts and chapters the stream asks about.
void fillOperatorTables(RankStore& store) {
    for (const char* serial : CommandStream::kGiftSerials)
        ASSERT_EQ(store.addGift(serial, std::string("content of ") + serial), StoreStatus::Ok);
    for (int32_t chapter : CommandStream::kChapters)
        ASSERT_EQ(store.addChapter(CommandStream::kChapterSet,
                                   {chapter, chapter % 2, chapter / 1000,
                                    "http://a/" + std::to_string(chapter), "", "http://c"}),
                  StoreStatus::Ok);
}

std::string describe(const std::vector<char>& request) {
    return "command " +
           std::to_string(request.size() >= 8
                              ? netlib::getI32(reinterpret_cast<const uint8_t*>(request.data() + 4))
                              : -1) +
           ", " + std::to_string(request.size()) + " bytes";
}

// The protocol layer over one store, as a server runs it.
struct InProcessServer {
    std::unique_ptr<RankStore> store;
    std::unique_ptr<RankService> service;
    std::unique_ptr<RankRequestHandler> handler;

    explicit InProcessServer(std::unique_ptr<RankStore> opened) : store(std::move(opened)) {
        // The stream asks for gifts far faster than a guesser may: the rate is not what is compared.
        service = std::make_unique<RankService>(*store, std::vector<int32_t>{14}, TableLimits{}, 1000000);
        handler = std::make_unique<RankRequestHandler>(*service, kKey);
    }
    // The reply message, or "refused" when the connection would close unanswered.
    std::vector<uint8_t> answer(const std::vector<char>& request) {
        std::vector<char> reply;
        std::string why;
        if (!handler->answer(reinterpret_cast<const uint8_t*>(request.data()), request.size(), reply, why))
            return {'r', 'e', 'f', 'u', 's', 'e', 'd'};
        return {reply.begin(), reply.end()};
    }
};

class StoreDifferentialTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_level = srv::Logger::getLevel();
        srv::Logger::setLevel(srv::LogLevel::Error); // thousands of refusals are the point here
        ASSERT_TRUE(redis.start());
        ASSERT_TRUE(parseRedisUrl(redis.url(), address));
    }
    void TearDown() override { srv::Logger::setLevel(m_level); }

    srv::testing::TempDir dir{memoryBase()};
    srv::testing::RedisProcess redis{dir.file("redis")};
    RedisAddress address;
    srv::LogLevel m_level = srv::LogLevel::Info;
};

TEST_F(StoreDifferentialTest, InProcessTheStoresAnswerTheSameBytes) {
    constexpr int kRequests = 30000;
    InProcessServer sqlite(SqliteStore::open(dir.file("rank.db")));
    InProcessServer redisA(std::make_unique<RedisStore>(address));
    InProcessServer redisB(std::make_unique<RedisStore>(address));
    fillOperatorTables(*sqlite.store);
    fillOperatorTables(*redisA.store);

    CommandStream stream(20261224);
    int answered = 0;
    for (int i = 0; i < kRequests; ++i) {
        std::vector<char> request = stream.next();
        std::vector<uint8_t> expected = sqlite.answer(request);
        std::vector<uint8_t> got = (i % 2 ? redisB : redisA).answer(request);
        ASSERT_EQ(got, expected) << "request " << i << ": " << describe(request);
        stream.replied(expected);
        answered += expected.size() > 7;
    }
    // The stream was mostly well-formed requests that got answers, not refusals.
    EXPECT_GT(answered, kRequests * 9 / 10);
    StoreTotals onSqlite;
    StoreTotals onRedis;
    ASSERT_EQ(sqlite.store->totals(onSqlite), StoreStatus::Ok);
    ASSERT_EQ(redisB.store->totals(onRedis), StoreStatus::Ok);
    EXPECT_EQ(onRedis.tables, onSqlite.tables);
    EXPECT_EQ(onRedis.players, onSqlite.players);
    EXPECT_GT(onSqlite.players, 1000);
}

// A plain connection per exchange, as the game makes them.
std::vector<uint8_t> exchange(unsigned short port, const std::vector<char>& request) {
    srv::testing::RawConnection connection;
    std::vector<uint8_t> reply;
    if (!connection.connect(port) ||
        !connection.send(netlib::sealFrame(request.data(), request.size(), kKey)) ||
        !connection.readReply(kKey, reply))
        return {'n', 'o', 'n', 'e'};
    return reply;
}

TEST_F(StoreDifferentialTest, ThreeServerProcessesAnswerTheSameBytes) {
    constexpr int kRequests = 1500;
    for (const char* name : {"sqlite", "redis-a", "redis-b"})
        std::filesystem::create_directories(dir.path() / name);
    {
        std::unique_ptr<SqliteStore> sqlite = SqliteStore::open(dir.file("sqlite/rank.db"));
        ASSERT_TRUE(sqlite);
        fillOperatorTables(*sqlite);
        RedisStore shared(address);
        fillOperatorTables(shared);
    }
    const std::string fastGifts = "--gift-asks-per-minute=1000000"; // as in-process above
    ServerProcess sqlite(dir.file("sqlite"), {fastGifts});
    ServerProcess redisA(dir.file("redis-a"), {"--store", redis.url(), "--log-level", "error", fastGifts});
    ServerProcess redisB(dir.file("redis-b"), {"--store", redis.url(), "--log-level", "error", fastGifts});
    ASSERT_TRUE(sqlite.start());
    ASSERT_TRUE(redisA.start());
    ASSERT_TRUE(redisB.start());

    CommandStream stream(7);
    for (int i = 0; i < kRequests; ++i) {
        std::vector<char> request = stream.next();
        std::vector<uint8_t> expected = exchange(sqlite.port(), request);
        std::vector<uint8_t> got = exchange((i % 2 ? redisB : redisA).port(), request);
        ASSERT_EQ(got, expected) << "request " << i << ": " << describe(request);
        stream.replied(expected);
    }
    EXPECT_EQ(redisA.stop(), 0);
    EXPECT_EQ(redisB.stop(), 0);
}

} // namespace
} // namespace rankd::testing
