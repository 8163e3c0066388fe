#pragma once

// The Redis store: the rankings and everything else in one Redis, which any number of servers may share.
// Each table is a sorted set, so rank, count and range are logarithmic in Redis itself, and every
// compare-and-write is one Lua script (RedisScripts.h). A change is answered only once Redis has
// acknowledged it; how durable that is, is Redis' persistence setting (see server/README.md).
//
// Keys, all under "gd:":
//   {users}:next                 the last user id issued (INCR)
//   {users}:u:ID                 hash: game, salt, hash (the device proof), name
//   {t:GAME:HEX}:meta|rank|best  one ranking table, HEX the tab key's bytes in hexadecimal
//   tables                       set of "GAME:HEX", the tables there are (for the totals)
//   tables:GAME                  set of "GAME:HEX", the tables of one game (for its limit)
//   table-limits                 hash: GAME -> the tables an operator allowed the game
//   {gift:HEX}                   hash: content, used, used_arg0, used_arg1, used_at
//   {chapters:ID}:list           sorted set of the chapters of one id
//   {chapters:ID}:c:CHAPTER      hash: flag, value, url1, url2, url3
// The part in braces is the hash tag: the keys of one table (of one user, gift or chapter set) always
// land in the same slot of a Redis Cluster, so that moving to one needs no change of the data.

#include "rankd/RankStore.h"
#include "rankd/RedisConnection.h"

#include <memory>

namespace rankd {

class RedisStore final : public RankStore {
public:
    // Never fails: a Redis that does not answer yet makes the calls fail until it does.
    explicit RedisStore(RedisAddress address) : m_redis(std::move(address)) {}

    StoreStatus ping() override;
    StoreStatus totals(StoreTotals& totals) override;

    StoreStatus createUser(int32_t gameId, const DeviceProof& device, int32_t& userId) override;
    StoreStatus findUser(int32_t userId, StoredUser& user) override;
    StoreStatus setUserName(int32_t userId, std::string_view name) override;

    StoreStatus keepBest(int32_t gameId, int32_t userId, std::span<const BestValue> values) override;
    StoreStatus tableCensus(int32_t gameId, std::span<const std::string_view> tabKeys,
                            std::vector<bool>& exists, int64_t& gameTables) override;
    StoreStatus tableLimit(int32_t gameId, int64_t& limit) override;
    StoreStatus setTableLimit(int32_t gameId, int64_t limit) override;
    StoreStatus standing(int32_t gameId, std::string_view tabKey, int32_t userId,
                         Standing& standing) override;
    StoreStatus countValue(int32_t gameId, std::string_view tabKey, int32_t value,
                           ValueCounts& counts) override;
    StoreStatus rows(int32_t gameId, std::string_view tabKey, int64_t first, int64_t count,
                     std::vector<StoredRow>& rows) override;

    StoreStatus addGift(std::string_view serial, std::string_view content) override;
    StoreStatus findGift(std::string_view serial, StoredGift& gift) override;
    StoreStatus useGift(std::string_view serial, int32_t arg0, int32_t arg1) override;

    StoreStatus addChapter(int32_t id, const StoredChapter& chapter) override;
    StoreStatus chaptersAfter(int32_t id, int32_t after, int limit, std::vector<int32_t>& chapters) override;
    StoreStatus findChapter(int32_t id, int32_t chapter, StoredChapter& out) override;

private:
    // One command's reply, or null with the failure logged (a lost connection is logged by the
    // connection, once per outage).
    RedisReply run(RedisCommand command, const char* what);
    StoreStatus fail(const char* what, const redisReply* reply);

    RedisConnection m_redis;
};

} // namespace rankd
