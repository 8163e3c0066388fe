/*
 * Decides which values of a request may bring new ranking tables into being. admit asks the store
 * once which keys already have tables and how many the game has, then walks the values in order
 * and marks those past a limit in refused. It makes no table itself; it only counts the admitted
 * ones against the player in m_madeByPlayer.
 */
#include "rankd/TableQuota.h"

#include "srv/Log.h"

#include <algorithm>
#include <string_view>

namespace rankd {

bool TableQuota::gameLimit(int32_t gameId, int64_t& limit) {
    int64_t allowed = 0;
    switch (m_store.tableLimit(gameId, allowed)) {
    case StoreStatus::Ok:
        // The larger wins: with a setting of 1000, a stored 200 still gives 1000 and a stored 5000
        // gives 5000.
        limit = std::max(m_limits.perGame, allowed);
        return true;
    case StoreStatus::NotFound:
        limit = m_limits.perGame;
        return true;
    default:
        return false;
    }
}

bool TableQuota::admit(int32_t gameId, int32_t userId, std::span<const BestValue> values,
                       std::vector<bool>& refused) {
    refused.assign(values.size(), false);
    std::vector<std::string_view> keys;
    keys.reserve(values.size());
    for (const BestValue& value : values)
        keys.push_back(value.tabKey);
    std::vector<bool> exists;
    int64_t gameTables = 0;
    if (m_store.tableCensus(gameId, keys, exists, gameTables) != StoreStatus::Ok)
        return false;

    std::vector<std::string_view> made; // new tables admitted in this request
    int64_t limit = m_limits.perGame;
    bool limitRead = false;
    int byPlayer = 0;
    if (auto it = m_madeByPlayer.find(userId); it != m_madeByPlayer.end())
        byPlayer = it->second;
    int refusals = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        // A key repeated in the request needs one table, so its later values pass without being
        // counted again.
        if (exists[i] || std::find(made.begin(), made.end(), keys[i]) != made.end())
            continue;
        // With 999 tables and a limit of 1000, the first new key would make 1000 and passes; a
        // second would make 1001, and only then is the stored allowance read, once per request.
        int64_t wouldHave = gameTables + static_cast<int64_t>(made.size()) + 1;
        if (wouldHave > limit && !limitRead) {
            if (!gameLimit(gameId, limit))
                return false;
            limitRead = true;
        }
        if (wouldHave > limit || static_cast<int>(made.size()) >= m_limits.perRequest ||
            byPlayer + static_cast<int>(made.size()) >= m_limits.perPlayer) {
            refused[i] = true;
            ++refusals;
            continue;
        }
        made.push_back(keys[i]);
    }
    if (!made.empty())
        m_madeByPlayer[userId] = byPlayer + static_cast<int>(made.size());
    if (refusals > 0)
        srv::logWarning(
            "refused: %d new tables of user %d for game %d (the game has %lld of %lld, the player made "
            "%d, %d at most per request)",
            refusals, userId, gameId,
            static_cast<long long>(gameTables) + static_cast<long long>(made.size()),
            static_cast<long long>(limit), byPlayer + static_cast<int>(made.size()), m_limits.perRequest);
    return true;
}

} // namespace rankd
