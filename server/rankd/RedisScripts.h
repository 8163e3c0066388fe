#pragma once

// The Lua scripts the Redis store runs: each is one indivisible step on the Redis side, so that servers
// sharing the store can never interleave inside a compare-and-write. Every key a script touches is passed
// in KEYS and shares one hash tag with the others, which keeps each script inside one slot of a cluster.
//
// A table is three keys: META (a hash: the order "1" higher is better or "0" lower is better, and the
// counter of values kept), RANK (a sorted set) and BEST (a hash: user id -> "VALUE MEMBER"). A RANK
// member is the 16-digit sequence number at which the value was kept, ':', the user id; its score is
// the value, negated in a higher-is-better table, so that ascending order is best first and equal
// values order by who reached them first.

namespace rankd::redis_scripts {

// KEYS: META RANK BEST. ARGV: order for a new table, user id, value. Returns 1 when it created the table.
inline constexpr const char* kKeepBest = R"lua(
local created = 0
local order = redis.call('HGET', KEYS[1], 'order')
if not order then
  order = ARGV[1]
  redis.call('HSET', KEYS[1], 'order', order)
  created = 1
end
local value = tonumber(ARGV[3])
local old = redis.call('HGET', KEYS[3], ARGV[2])
if old then
  local space = string.find(old, ' ', 1, true)
  local held = tonumber(string.sub(old, 1, space - 1))
  if (order == '1' and value <= held) or (order == '0' and value >= held) then
    return created
  end
  redis.call('ZREM', KEYS[2], string.sub(old, space + 1))
end
local seq = redis.call('HINCRBY', KEYS[1], 'seq', 1)
local member = string.format('%016d:%s', seq, ARGV[2])
local score = value
if order == '1' then score = -value end
redis.call('ZADD', KEYS[2], score, member)
redis.call('HSET', KEYS[3], ARGV[2], ARGV[3] .. ' ' .. member)
return created
)lua";

// KEYS: META RANK BEST. ARGV: user id. Returns {} without the table, else {ranked, position or -1, value}.
inline constexpr const char* kStanding = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return {} end
local ranked = redis.call('ZCARD', KEYS[2])
local best = redis.call('HGET', KEYS[3], ARGV[1])
if not best then return {ranked, -1, 0} end
local space = string.find(best, ' ', 1, true)
local position = redis.call('ZRANK', KEYS[2], string.sub(best, space + 1))
return {ranked, position, tonumber(string.sub(best, 1, space - 1))}
)lua";

// KEYS: META RANK. ARGV: value. Returns {} without the table, else {ranked, better, equal}.
inline constexpr const char* kCountValue = R"lua(
local order = redis.call('HGET', KEYS[1], 'order')
if not order then return {} end
local key = tonumber(ARGV[1])
if order == '1' then key = -key end
local below = redis.call('ZCOUNT', KEYS[2], '-inf', '(' .. key)
local atMost = redis.call('ZCOUNT', KEYS[2], '-inf', key)
return {redis.call('ZCARD', KEYS[2]), below, atMost - below}
)lua";

// KEYS: META RANK. ARGV: first, last place (zero-based). Returns {} without the table, else
// {order, member, score, member, score, ...}.
inline constexpr const char* kRows = R"lua(
local order = redis.call('HGET', KEYS[1], 'order')
if not order then return {} end
local rows = redis.call('ZRANGE', KEYS[2], ARGV[1], ARGV[2], 'WITHSCORES')
table.insert(rows, 1, order)
return rows
)lua";

// KEYS: USER. ARGV: name. Returns 1 when the user exists and was renamed.
inline constexpr const char* kRename = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return 0 end
redis.call('HSET', KEYS[1], 'name', ARGV[1])
return 1
)lua";

// KEYS: GIFT. ARGV: arg0, arg1. Returns 0 without the gift, 2 when it was used already, 1 when now used.
inline constexpr const char* kUseGift = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return 0 end
if redis.call('HGET', KEYS[1], 'used') == '1' then return 2 end
local now = redis.call('TIME')
redis.call('HSET', KEYS[1], 'used', '1', 'used_arg0', ARGV[1], 'used_arg1', ARGV[2],
           'used_at', now[1] * 1000 + math.floor(now[2] / 1000))
return 1
)lua";

// KEYS: LIST CHAPTER. ARGV: chapter, flag, value, url1, url2, url3. Returns 0 when it exists already.
inline constexpr const char* kAddChapter = R"lua(
if redis.call('EXISTS', KEYS[2]) == 1 then return 0 end
redis.call('HSET', KEYS[2], 'flag', ARGV[2], 'value', ARGV[3], 'url1', ARGV[4], 'url2', ARGV[5],
           'url3', ARGV[6])
redis.call('ZADD', KEYS[1], ARGV[1], ARGV[1])
return 1
)lua";

} // namespace rankd::redis_scripts
