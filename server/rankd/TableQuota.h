#pragma once

// DESIGN: how many ranking tables may be made, and by whom. Any table key a player sends makes a table,
// and tables are kept for good, so without limits one anonymous player could grow the store (and the
// memory of every server on it) without end. Three limits, each refused with the invalid-request code:
// - per game: at most perGame tables (the setting max-tables-per-game), or more when an operator
//   allowed that game more (stored with the data, so it holds for every server and across restarts;
//   read only when a game reaches the setting, so it takes effect at once on a running server);
// - per request: at most perRequest new tables (the game sends one value per request, the client at
//   most eight);
// - per player: at most perPlayer new tables made by one user id since this process started (a player
//   makes a table only as the first to play a mode, so the game's own players never come near it).
// A value for a table that exists is never refused here. With several servers on one store the
// per-game count is read from the store at every request that makes tables, so the servers together
// overshoot it by at most one request's worth each.

#include "rankd/RankStore.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace rankd {

struct TableLimits {
    int64_t perGame = 1000;
    int perRequest = 8;
    int perPlayer = 16;
};

class TableQuota {
public:
    TableQuota(RankStore& store, TableLimits limits) : m_store(store), m_limits(limits) {}

    // For the values one player offers in one request, `refused` marks those that would make a table
    // past a limit. False (nothing admitted) when the store cannot be read.
    bool admit(int32_t gameId, int32_t userId, std::span<const BestValue> values, std::vector<bool>& refused);

private:
    // The tables the game may have: the setting, or what an operator allowed it when that is more.
    bool gameLimit(int32_t gameId, int64_t& limit);

    RankStore& m_store;
    TableLimits m_limits;
    std::unordered_map<int32_t, int> m_madeByPlayer; // only players who made tables: bounded by perGame
};

} // namespace rankd
