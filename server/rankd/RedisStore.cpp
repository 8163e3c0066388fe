/*
 * Maps each store operation onto Redis commands: it builds the keys, sends a plain command, a Lua
 * script or a batch, and turns the reply into a StoreStatus and output values. Single commands go
 * through run(), which logs an error reply and returns null; batches go to m_redis directly and
 * have their replies checked one by one. Steps that must compare and write together are scripts,
 * since other servers may use the same Redis. Tables are also listed in sets beside their own
 * keys, and tableCensus() and totals() count from those sets, so keepBest() has to add every table
 * it creates.
 */
#include "rankd/RedisStore.h"

#include "rankd/RedisScripts.h"
#include "srv/Log.h"

#include <charconv>
#include <cstdlib>
#include <hiredis/hiredis.h>
#include <limits>

namespace rankd {
namespace {

// Two lower-case digits per byte, so "a}" becomes "617d". Text from outside can then hold no brace
// or colon that would end a hash tag early or make two different keys look alike.
std::string hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Without the cast a byte above 127 could be negative as a char and index before the
        // digits.
        out.push_back(kDigits[static_cast<unsigned char>(c) >> 4]);
        out.push_back(kDigits[static_cast<unsigned char>(c) & 15]);
    }
    return out;
}

// The braces are the cluster hash tag: users and the id counter below share the tag "users", and
// so one slot.
std::string userKey(int32_t userId) {
    return "gd:{users}:u:" + std::to_string(userId);
}

// Holds the last user id handed out; it does not exist until the first user is created.
constexpr const char* kNextUserKey = "gd:{users}:next";
// The set of all tables of all games, one "GAME:HEXTAB" entry each. A second set per game, named
// by gameTablesKey(), holds the same entries so that one game's tables can be counted with a
// single SCARD.
constexpr const char* kTablesKey = "gd:tables";
constexpr const char* kTableLimitsKey = "gd:table-limits";

std::string gameTablesKey(int32_t gameId) {
    return std::string(kTablesKey) + ":" + std::to_string(gameId);
}

struct TableKeys {
    std::string meta;
    std::string rank;
    std::string best;
    std::string listed; // the table's entry in kTablesKey
};

// Game 7 with tab "t1" gives listed "7:7431" and the keys "gd:{t:7:7431}:meta", ":rank" and
// ":best" after the same tag. The tag covers game and tab together, so the three keys of a table
// stay in one slot while different tables can spread over a cluster.
TableKeys tableKeys(int32_t gameId, std::string_view tabKey) {
    std::string listed = std::to_string(gameId) + ":" + hex(tabKey);
    std::string base = "gd:{t:" + listed + "}:";
    return {base + "meta", base + "rank", base + "best", std::move(listed)};
}

std::string giftKey(std::string_view serial) {
    return "gd:{gift:" + hex(serial) + "}";
}

std::string chapterListKey(int32_t id) {
    return "gd:{chapters:" + std::to_string(id) + "}:list";
}

std::string chapterKey(int32_t id, int32_t chapter) {
    return "gd:{chapters:" + std::to_string(id) + "}:c:" + std::to_string(chapter);
}

// The number after the script tells Redis how many of the following words are KEYS; the rest
// become ARGV. The order of both lists must match the comment above the script in RedisScripts.h.
RedisCommand eval(const char* script, std::initializer_list<std::string> keys,
                  std::initializer_list<std::string> args) {
    RedisCommand command{"EVAL", script, std::to_string(keys.size())};
    command.insert(command.end(), keys);
    command.insert(command.end(), args);
    return command;
}

// A string, a status or an error's message; empty for anything else.
std::string text(const redisReply* reply) {
    return reply && (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS ||
                     reply->type == REDIS_REPLY_ERROR)
               ? std::string(reply->str, reply->len)
               : std::string();
}

bool isNil(const redisReply* reply) {
    return reply->type == REDIS_REPLY_NIL;
}

// An integer reply, or a bulk string holding a whole number (a sorted set's score, a hash field).
bool integerOf(const redisReply* reply, int64_t& value) {
    if (reply->type == REDIS_REPLY_INTEGER) {
        value = reply->integer;
        return true;
    }
    if (reply->type != REDIS_REPLY_STRING)
        return false;
    std::string digits(reply->str, reply->len);
    char* end = nullptr;
    // Scores arrive as text and are doubles in Redis, so the text is read as one and then has to
    // be whole: "-1500" passes, "1.5" does not. Doubles hold every 32-bit value exactly, so a
    // ranking value loses nothing on the way.
    double parsed = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size() || parsed != static_cast<double>(static_cast<int64_t>(parsed)))
        return false;
    value = static_cast<int64_t>(parsed);
    return true;
}

// Refuses a number outside 32 bits instead of cutting it, and leaves value unchanged then.
bool int32Of(const redisReply* reply, int32_t& value) {
    int64_t wide = 0;
    if (!integerOf(reply, wide) || wide < std::numeric_limits<int32_t>::min() ||
        wide > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(wide);
    return true;
}

bool isArray(const redisReply* reply, size_t elements) {
    return reply->type == REDIS_REPLY_ARRAY && reply->elements == elements;
}

} // namespace

// Always returns Error, so callers can return its result directly. A null reply logs nothing here,
// because the connection reports its own outages.
StoreStatus RedisStore::fail(const char* what, const redisReply* reply) {
    if (reply)
        srv::logError("store: %s: unexpected reply from %s: %s", what, m_redis.address().name().c_str(),
                      reply->type == REDIS_REPLY_ERROR ? text(reply).c_str()
                                                       : ("type " + std::to_string(reply->type)).c_str());
    return StoreStatus::Error;
}

// Null means either that the connection failed or that Redis answered with an error, and both have
// been dealt with in the log. Callers therefore return Error on null without another message, and
// call fail() only for a reply of the wrong shape.
RedisReply RedisStore::run(RedisCommand command, const char* what) {
    RedisReply reply = m_redis.run(std::move(command));
    if (reply && reply->type == REDIS_REPLY_ERROR) {
        fail(what, reply.get());
        return nullptr;
    }
    return reply;
}

StoreStatus RedisStore::ping() {
    RedisReply reply = run({"PING"}, "ping");
    return reply && text(reply.get()) == "PONG" ? StoreStatus::Ok : StoreStatus::Error;
}

StoreStatus RedisStore::totals(StoreTotals& totals) {
    std::vector<RedisReply> replies;
    if (!m_redis.run({{"SCARD", kTablesKey}, {"GET", kNextUserKey}}, replies))
        return StoreStatus::Error;
    // A missing counter means that no user was ever created, which is 0 players and not a failure.
    // The count is of ids handed out, so an id whose user record could not be written is included.
    int64_t players = 0;
    if (!integerOf(replies[0].get(), totals.tables) ||
        !(isNil(replies[1].get()) || integerOf(replies[1].get(), players)))
        return fail("totals", replies[0]->type == REDIS_REPLY_INTEGER ? replies[1].get() : replies[0].get());
    totals.players = players;
    return StoreStatus::Ok;
}

StoreStatus RedisStore::createUser(int32_t gameId, const DeviceProof& device, int32_t& userId) {
    // The id is taken first, on its own: nobody else can ever get it, so writing the user under it
    // needs no further check. A failure in between leaves an id unused, never one used twice.
    RedisReply next = run({"INCR", kNextUserKey}, "create user");
    int64_t id = 0;
    if (!next || !integerOf(next.get(), id))
        return next ? fail("create user", next.get()) : StoreStatus::Error;
    // The counter is 64 bits wide but ids are 32: 2147483647 is the last one accepted, and later
    // calls fail here before anything is written under the id.
    if (id <= 0 || id > std::numeric_limits<int32_t>::max()) {
        srv::logError("store: user id %lld does not fit the protocol", static_cast<long long>(id));
        return StoreStatus::Error;
    }
    RedisReply written = run({"HSET", userKey(static_cast<int32_t>(id)), "game", std::to_string(gameId),
                              "salt", device.salt, "hash", device.hash, "name", ""},
                             "create user");
    if (!written)
        return StoreStatus::Error;
    // Set only after the record is written, so a failed call gives the caller no id.
    userId = static_cast<int32_t>(id);
    return StoreStatus::Ok;
}

StoreStatus RedisStore::findUser(int32_t userId, StoredUser& user) {
    RedisReply reply = run({"HMGET", userKey(userId), "game", "salt", "hash", "name"}, "find user");
    if (!reply)
        return StoreStatus::Error;
    if (!isArray(reply.get(), 4))
        return fail("find user", reply.get());
    // HMGET answers a missing key with a nil for each field, not with an empty array. createUser()
    // always writes "game", so a nil there means there is no such user.
    if (isNil(reply->element[0]))
        return StoreStatus::NotFound;
    user.userId = userId;
    if (!int32Of(reply->element[0], user.gameId))
        return fail("find user", reply->element[0]);
    user.device.salt = text(reply->element[1]);
    user.device.hash = text(reply->element[2]);
    user.name = text(reply->element[3]);
    return StoreStatus::Ok;
}

// A plain HSET would create a partial record for an unknown id. The script checks that the user
// exists in the same step and answers 0 when not, which becomes NotFound.
StoreStatus RedisStore::setUserName(int32_t userId, std::string_view name) {
    RedisReply reply =
        run(eval(redis_scripts::kRename, {userKey(userId)}, {std::string(name)}), "set user name");
    int64_t renamed = 0;
    if (!reply || !integerOf(reply.get(), renamed))
        return reply ? fail("set user name", reply.get()) : StoreStatus::Error;
    return renamed == 1 ? StoreStatus::Ok : StoreStatus::NotFound;
}

// The same tab may appear twice: its second script runs after the first and compares with what
// that one left. With higher better and 500 held, offering 700 and then 600 keeps 700.
StoreStatus RedisStore::keepBest(int32_t gameId, int32_t userId, std::span<const BestValue> values) {
    // One script per table, sent together: each keep-best is whole, and they run in the order given.
    std::vector<RedisCommand> commands;
    std::vector<std::string> listed;
    const std::string user = std::to_string(userId);
    for (const BestValue& offered : values) {
        TableKeys keys = tableKeys(gameId, offered.tabKey);
        commands.push_back(eval(redis_scripts::kKeepBest, {keys.meta, keys.rank, keys.best},
                                {offered.higherBetter ? "1" : "0", user, std::to_string(offered.value)}));
        listed.push_back(std::move(keys.listed));
    }
    std::vector<RedisReply> replies;
    // Only a lost connection fails here. An error reply from a single script counts as a reply and
    // is caught by integerOf() in the loop below.
    if (!m_redis.run(commands, replies))
        return StoreStatus::Error;
    // The sets of tables are written by separate commands because their keys carry no table's hash
    // tag, so in a cluster they could not be touched from the keep-best script.
    RedisCommand newTables{"SADD", kTablesKey};
    RedisCommand newGameTables{"SADD", gameTablesKey(gameId)};
    for (size_t i = 0; i < replies.size(); ++i) {
        int64_t created = 0;
        if (!integerOf(replies[i].get(), created))
            return fail("keep best", replies[i].get());
        if (created == 1) {
            newTables.push_back(listed[i]);
            newGameTables.push_back(listed[i]);
        }
    }
    // Both commands begin with two words, so more than two means that at least one table is new;
    // SADD without a member would be an error. Adding an entry that is already listed changes
    // nothing.
    if (newTables.size() > 2 &&
        (!run(std::move(newTables), "list new tables") || !run(std::move(newGameTables), "list new tables")))
        return StoreStatus::Error;
    return StoreStatus::Ok;
}

// The game's count and all the membership questions go out as one batch. Reply 0 is the count, and
// reply i answers tabKeys[i - 1].
StoreStatus RedisStore::tableCensus(int32_t gameId, std::span<const std::string_view> tabKeys,
                                    std::vector<bool>& exists, int64_t& gameTables) {
    std::vector<RedisCommand> commands{{"SCARD", gameTablesKey(gameId)}};
    for (std::string_view tabKey : tabKeys)
        commands.push_back({"SISMEMBER", kTablesKey, tableKeys(gameId, tabKey).listed});
    std::vector<RedisReply> replies;
    if (!m_redis.run(commands, replies))
        return StoreStatus::Error;
    // exists is replaced, not appended to, so its places match tabKeys. It may be partly filled
    // when the call returns Error.
    exists.clear();
    for (size_t i = 0; i < replies.size(); ++i) {
        int64_t answer = 0;
        if (!integerOf(replies[i].get(), answer))
            return fail("table census", replies[i].get());
        if (i == 0)
            gameTables = answer;
        else
            exists.push_back(answer == 1);
    }
    return StoreStatus::Ok;
}

StoreStatus RedisStore::tableLimit(int32_t gameId, int64_t& limit) {
    RedisReply reply = run({"HGET", kTableLimitsKey, std::to_string(gameId)}, "read table limit");
    if (!reply)
        return StoreStatus::Error;
    // A missing field means that no limit was set for this game, which NotFound keeps apart from a
    // stored limit of 0.
    if (isNil(reply.get()))
        return StoreStatus::NotFound;
    return integerOf(reply.get(), limit) ? StoreStatus::Ok : fail("read table limit", reply.get());
}

StoreStatus RedisStore::setTableLimit(int32_t gameId, int64_t limit) {
    // HSET answers 1 for a new field and 0 for one it overwrote. Both are success, so only the
    // presence of a reply counts and its number is not read.
    return run({"HSET", kTableLimitsKey, std::to_string(gameId), std::to_string(limit)}, "set table limit")
               ? StoreStatus::Ok
               : StoreStatus::Error;
}

// A reply of {120, 4, 900} means 120 ranked players, this one fifth with 900. {120, -1, 0} means
// that the table exists but the player has no value in it, which is still Ok.
StoreStatus RedisStore::standing(int32_t gameId, std::string_view tabKey, int32_t userId,
                                 Standing& standing) {
    TableKeys keys = tableKeys(gameId, tabKey);
    RedisReply reply =
        run(eval(redis_scripts::kStanding, {keys.meta, keys.rank, keys.best}, {std::to_string(userId)}),
            "standing");
    if (!reply)
        return StoreStatus::Error;
    // The script's empty array stands for a table that does not exist. This has to be tested
    // before the three-element check, which would report it as a failure.
    if (isArray(reply.get(), 0))
        return StoreStatus::NotFound;
    if (!isArray(reply.get(), 3) || !integerOf(reply->element[0], standing.ranked) ||
        !integerOf(reply->element[1], standing.position) || !int32Of(reply->element[2], standing.value))
        return fail("standing", reply.get());
    return StoreStatus::Ok;
}

// The script counts by score, so better means a lower score in either order. With 900, 700, 700
// and 500 in a higher-is-better table, asking for 700 looks up score -700 and returns {4, 1, 2}:
// four ranked, one better, two equal. The value need not be in the table.
StoreStatus RedisStore::countValue(int32_t gameId, std::string_view tabKey, int32_t value,
                                   ValueCounts& counts) {
    TableKeys keys = tableKeys(gameId, tabKey);
    RedisReply reply =
        run(eval(redis_scripts::kCountValue, {keys.meta, keys.rank}, {std::to_string(value)}), "count value");
    if (!reply)
        return StoreStatus::Error;
    if (isArray(reply.get(), 0))
        return StoreStatus::NotFound;
    if (!isArray(reply.get(), 3) || !integerOf(reply->element[0], counts.ranked) ||
        !integerOf(reply->element[1], counts.better) || !integerOf(reply->element[2], counts.equal))
        return fail("count value", reply.get());
    return StoreStatus::Ok;
}

StoreStatus RedisStore::rows(int32_t gameId, std::string_view tabKey, int64_t first, int64_t count,
                             std::vector<StoredRow>& rows) {
    // ZRANGE 0 -1 would be the whole table: an empty window asks nothing.
    if (count <= 0)
        return StoreStatus::Ok;
    TableKeys keys = tableKeys(gameId, tabKey);
    // ZRANGE takes an inclusive last place, hence the minus one: first 10 and count 20 ask for
    // places 10 to 29. Places past the end are left out of the answer.
    RedisReply reply = run(eval(redis_scripts::kRows, {keys.meta, keys.rank},
                                {std::to_string(first), std::to_string(first + count - 1)}),
                           "rows");
    if (!reply)
        return StoreStatus::Error;
    // A proper answer has an odd length: the order, then a member and a score for each row. The
    // order alone is a table with no rows in the window, and an empty array is a missing table;
    // both end as Ok with nothing appended.
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements % 2 != 1) {
        if (isArray(reply.get(), 0))
            return StoreStatus::Ok;
        return fail("rows", reply.get());
    }
    const bool higherBetter = text(reply->element[0]) == "1";
    // Rows are collected here first, so the caller's vector is unchanged if a row or a name fails.
    std::vector<StoredRow> found;
    std::vector<RedisCommand> names;
    for (size_t i = 1; i + 1 < reply->elements; i += 2) {
        // The user id follows the colon of the member: "0000000000000007:42" is user 42, whose
        // value was the seventh kept in this table.
        std::string member = text(reply->element[i]);
        size_t colon = member.find(':');
        StoredRow row;
        int64_t score = 0;
        if (colon == std::string::npos ||
            std::from_chars(member.data() + colon + 1, member.data() + member.size(), row.userId).ec !=
                std::errc() ||
            !integerOf(reply->element[i + 1], score))
            return fail("rows", reply->element[i]);
        // Undoes the negation made when the value was stored, so score -1500 is value 1500 in a
        // higher-is-better table. It is done in 64 bits because the lowest 32-bit value has a
        // stored score of 2147483648, which 32 bits cannot hold.
        row.value = static_cast<int32_t>(higherBetter ? -score : score);
        // Names live under the users' hash tag, outside the table's slot, so the script cannot
        // fetch them. They are read in one further batch, in the order of found, and a name
        // changed in between shows its new form.
        names.push_back({"HGET", userKey(row.userId), "name"});
        found.push_back(std::move(row));
    }
    std::vector<RedisReply> replies;
    if (!m_redis.run(names, replies))
        return StoreStatus::Error;
    for (size_t i = 0; i < found.size(); ++i) {
        if (RedisConnection::isError(replies[i].get()))
            return fail("row names", replies[i].get());
        // A user without a stored name gives a nil, which becomes an empty name and does not fail
        // the query.
        found[i].name = text(replies[i].get());
    }
    rows.insert(rows.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return StoreStatus::Ok;
}

StoreStatus RedisStore::addGift(std::string_view serial, std::string_view content) {
    // HSETNX writes the content only where there is none, so repeating a serial is a Conflict and
    // the first content stays. The "used" field is not created here; its absence means unused.
    RedisReply reply = run({"HSETNX", giftKey(serial), "content", std::string(content)}, "add gift");
    int64_t added = 0;
    if (!reply || !integerOf(reply.get(), added))
        return reply ? fail("add gift", reply.get()) : StoreStatus::Error;
    return added == 1 ? StoreStatus::Ok : StoreStatus::Conflict;
}

StoreStatus RedisStore::findGift(std::string_view serial, StoredGift& gift) {
    RedisReply reply = run({"HMGET", giftKey(serial), "content", "used"}, "find gift");
    if (!reply)
        return StoreStatus::Error;
    if (!isArray(reply.get(), 2))
        return fail("find gift", reply.get());
    // Every gift has a content field, even if it is empty, so nil here means that the serial is
    // unknown.
    if (isNil(reply->element[0]))
        return StoreStatus::NotFound;
    gift.content = text(reply->element[0]);
    gift.used = text(reply->element[1]) == "1";
    return StoreStatus::Ok;
}

// The check and the mark are one script, so of two servers asking for the same serial at once a
// single one gets 1. The other gets 2, a Conflict.
StoreStatus RedisStore::useGift(std::string_view serial, int32_t arg0, int32_t arg1) {
    RedisReply reply =
        run(eval(redis_scripts::kUseGift, {giftKey(serial)}, {std::to_string(arg0), std::to_string(arg1)}),
            "use gift");
    int64_t outcome = 0;
    if (!reply || !integerOf(reply.get(), outcome))
        return reply ? fail("use gift", reply.get()) : StoreStatus::Error;
    return outcome == 1 ? StoreStatus::Ok : outcome == 2 ? StoreStatus::Conflict : StoreStatus::NotFound;
}

// The script writes the chapter's fields and its entry in the list together, so a listed chapter
// can also be found. An existing chapter is left as it is and reported as a Conflict.
StoreStatus RedisStore::addChapter(int32_t id, const StoredChapter& chapter) {
    RedisReply reply =
        run(eval(redis_scripts::kAddChapter, {chapterListKey(id), chapterKey(id, chapter.chapter)},
                 {std::to_string(chapter.chapter), std::to_string(chapter.flag),
                  std::to_string(chapter.value), chapter.url1, chapter.url2, chapter.url3}),
            "add chapter");
    int64_t added = 0;
    if (!reply || !integerOf(reply.get(), added))
        return reply ? fail("add chapter", reply.get()) : StoreStatus::Error;
    return added == 1 ? StoreStatus::Ok : StoreStatus::Conflict;
}

// Chapters come in ascending order because each number is its own score in the list. The "("
// leaves after itself out, so a caller can page by passing the last chapter it received: after
// 1002003 the next one is greater than that. An unknown id has no list and gives Ok with nothing
// appended.
StoreStatus RedisStore::chaptersAfter(int32_t id, int32_t after, int limit, std::vector<int32_t>& chapters) {
    RedisReply reply = run({"ZRANGEBYSCORE", chapterListKey(id), "(" + std::to_string(after), "+inf", "LIMIT",
                            "0", std::to_string(limit)},
                           "list chapters");
    if (!reply)
        return StoreStatus::Error;
    if (reply->type != REDIS_REPLY_ARRAY)
        return fail("list chapters", reply.get());
    // Collected apart from the caller's vector, so that an unreadable entry leaves it unchanged.
    std::vector<int32_t> found;
    for (size_t i = 0; i < reply->elements; ++i) {
        int32_t chapter = 0;
        if (!int32Of(reply->element[i], chapter))
            return fail("list chapters", reply->element[i]);
        found.push_back(chapter);
    }
    chapters.insert(chapters.end(), found.begin(), found.end());
    return StoreStatus::Ok;
}

StoreStatus RedisStore::findChapter(int32_t id, int32_t chapter, StoredChapter& out) {
    RedisReply reply =
        run({"HMGET", chapterKey(id, chapter), "flag", "value", "url1", "url2", "url3"}, "find chapter");
    if (!reply)
        return StoreStatus::Error;
    if (!isArray(reply.get(), 5))
        return fail("find chapter", reply.get());
    // addChapter() writes all five fields at once, so a missing flag means that the whole chapter
    // is missing.
    if (isNil(reply->element[0]))
        return StoreStatus::NotFound;
    out.chapter = chapter;
    if (!int32Of(reply->element[0], out.flag) || !int32Of(reply->element[1], out.value))
        return fail("find chapter", reply.get());
    out.url1 = text(reply->element[2]);
    out.url2 = text(reply->element[3]);
    out.url3 = text(reply->element[4]);
    return StoreStatus::Ok;
}

} // namespace rankd
