// The SQLite store's rankings: the in-memory index of each table and the players' values in it, loaded
// from the file at start-up with the players themselves, and changed only after the transaction that
// changed the file has been committed (or, with commits deferred, its savepoint released: a group
// commit that fails undoes it, SqliteGroupCommit.cpp). The queries are answered from memory alone.

#include "rankd/SqliteStore.h"
#include "srv/Log.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace rankd {
namespace {

// The comparison is strict: an equal value is no improvement, so keepBest skips it and the player
// keeps the sequence number under which the value was first reached.
bool better(int32_t candidate, int32_t stored, bool higherBetter) {
    return higherBetter ? candidate > stored : candidate < stored;
}

} // namespace

// The game id goes in as raw bytes of fixed width, so no two pairs of game and tab key share a map
// key. Written as digits, game 1 with key "23" and game 12 with key "3" would both give "123".
std::string SqliteStore::tableMapKey(int32_t gameId, std::string_view tabKey) {
    std::string key(sizeof gameId, '\0');
    std::memcpy(key.data(), &gameId, sizeof gameId);
    key.append(tabKey);
    return key;
}

// The table stays owned by m_tables. Held by a unique_ptr, it keeps its address while the map
// grows, but the pointer dies with its entry, as when the undo in keepBest erases a new table.
SqliteStore::Table* SqliteStore::findTable(int32_t gameId, std::string_view tabKey) {
    auto it = m_tables.find(tableMapKey(gameId, tabKey));
    return it == m_tables.end() ? nullptr : it->second.get();
}

StoreStatus SqliteStore::loadIndexes() {
    auto started = std::chrono::steady_clock::now();
    std::vector<StoredTable> tables;
    // Besides the list of tables this restores m_lastSeq, the highest sequence number in the file,
    // so that the numbers keepBest hands out go on above those already stored.
    if (loadTables(tables) != StoreStatus::Ok || lastReachedSeq(m_lastSeq) != StoreStatus::Ok ||
        loadPlayers() != StoreStatus::Ok)
        return StoreStatus::Error;
    m_tables.clear();
    m_tablesPerGame.clear();
    for (const StoredTable& stored : tables) {
        auto table = std::make_unique<Table>();
        table->tableId = stored.tableId;
        table->higherBetter = stored.higherBetter;
        std::vector<RankEntry> entries;
        std::vector<int32_t> values;
        StoreStatus status = loadScores(stored.tableId, [&](const StoredScore& score) {
            // A normalised key is smaller the better the value is: where higher is better, 700
            // becomes -700 and comes ahead of 500 as -500; otherwise the value is its own key.
            entries.push_back(
                {RankEntry::normalisedKey(score.value, stored.higherBetter), score.reachedSeq, score.userId});
            values.push_back(score.value);
        });
        if (status != StoreStatus::Ok)
            return status;
        // Sized once: growing as the rows come would move every player a few times over.
        table->values.reserve(entries.size());
        bool fits = true;
        for (size_t i = 0; i < entries.size(); ++i)
            fits = table->values.put(entries[i].userId, {values[i], entries[i].reachedSeq}) && fits;
        if (!fits) {
            srv::logError("store: ranking table %lld holds a user id that is not positive",
                          static_cast<long long>(stored.tableId));
            return StoreStatus::Error;
        }
        table->index.assign(std::move(entries));
        m_tables[tableMapKey(stored.gameId, stored.tabKey)] = std::move(table);
        ++m_tablesPerGame[stored.gameId];
    }
    long long loadMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    srv::logInfo("loaded %zu ranking tables in %lld ms", m_tables.size(), loadMs);
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::tableCensus(int32_t gameId, std::span<const std::string_view> tabKeys,
                                     std::vector<bool>& exists, int64_t& gameTables) {
    exists.clear();
    for (std::string_view tabKey : tabKeys)
        exists.push_back(findTable(gameId, tabKey) != nullptr);
    auto counted = m_tablesPerGame.find(gameId);
    gameTables = counted == m_tablesPerGame.end() ? 0 : counted->second;
    return StoreStatus::Ok;
}

// Reads the player's score from the file, not from table.values, and rebuilds the entry the index
// holds for it, so that erase can later be given the very same one. On NotFound or Error, entry
// and value stay as they were.
StoreStatus SqliteStore::entryOf(const Table& table, int32_t userId, RankEntry& entry, int32_t& value) {
    StoredScore score;
    StoreStatus status = findScore(table.tableId, userId, score);
    if (status == StoreStatus::Ok) {
        entry = {RankEntry::normalisedKey(score.value, table.higherBetter), score.reachedSeq, userId};
        value = score.value;
    }
    return status;
}

// Takes each value that beats the player's best. Example with higher better, 500 stored and
// m_lastSeq 40: of the offers 700, 600 and 900 for one table, 700 is written as number 41, 600 is
// skipped against 700, and 900 is written as 42. Ok is also the answer when nothing was better; a
// failed step undoes the whole call.
StoreStatus SqliteStore::keepBest(int32_t gameId, int32_t userId, std::span<const BestValue> values) {
    // What the transaction changes, applied to memory only after it has been committed (or, in a group,
    // after its savepoint was released, noted so that a failed group commit can undo it).
    struct NewTable {
        std::string mapKey;
        std::unique_ptr<Table> table;
    };
    struct Change {
        Table* table = nullptr;
        bool hadEntry = false;
        RankEntry oldEntry;
        int32_t oldValue = 0; // when hadEntry
        RankEntry newEntry;
        int32_t value = 0;
    };
    std::vector<NewTable> newTables;
    std::vector<Change> changes;
    int64_t seq = m_lastSeq;

    auto abort = [&]() {
        rollbackChange();
        return StoreStatus::Error;
    };

    if (beginChange() != StoreStatus::Ok)
        return StoreStatus::Error;
    for (const BestValue& offered : values) {
        std::string mapKey = tableMapKey(gameId, offered.tabKey);
        Table* table = nullptr;
        if (auto it = m_tables.find(mapKey); it != m_tables.end())
            table = it->second.get();
        // A table created earlier in this call is not in m_tables yet. Without this search a
        // second value for the same new tab key would try to create it again, break
        // UNIQUE(game_id, tab_key) and abort the call.
        for (NewTable& pending : newTables)
            if (pending.mapKey == mapKey)
                table = pending.table.get();
        if (!table) {
            auto created = std::make_unique<Table>();
            // The first value offered decides the direction: from here on table->higherBetter is
            // used, and the direction that later offers name is ignored.
            created->higherBetter = offered.higherBetter;
            if (createTable(gameId, offered.tabKey, created->higherBetter, created->tableId) !=
                StoreStatus::Ok)
                return abort();
            table = created.get();
            newTables.push_back({std::move(mapKey), std::move(created)});
        }

        Change change;
        change.table = table;
        change.value = offered.value;
        // Searched from the back, because the latest change holds the player's best so far in this
        // call, which memory does not know yet.
        auto earlier =
            std::find_if(changes.rbegin(), changes.rend(), [&](const Change& c) { return c.table == table; });
        if (earlier != changes.rend()) {
            change.hadEntry = true;
            change.oldEntry = earlier->newEntry;
            change.oldValue = earlier->value;
            if (!better(offered.value, earlier->value, table->higherBetter))
                continue;
        } else {
            StoreStatus status = entryOf(*table, userId, change.oldEntry, change.oldValue);
            if (status == StoreStatus::Error)
                return abort();
            change.hadEntry = status == StoreStatus::Ok;
            if (change.hadEntry && !better(offered.value, change.oldValue, table->higherBetter))
                continue;
        }
        change.newEntry = {RankEntry::normalisedKey(offered.value, table->higherBetter), ++seq, userId};
        if (putScore(table->tableId, {userId, offered.value, seq}) != StoreStatus::Ok)
            return abort();
        changes.push_back(change);
    }
    if (commitChange() != StoreStatus::Ok)
        return StoreStatus::Error;

    m_lastSeq = seq;
    for (NewTable& pending : newTables) {
        // Noted before the undos of the scores: undos run latest first, so the scores leave the
        // table while it still exists and the table is erased last. The other way round,
        // change.table would point at a destroyed table.
        noteUndo([this, mapKey = pending.mapKey, gameId] {
            m_tables.erase(mapKey);
            if (--m_tablesPerGame[gameId] == 0)
                m_tablesPerGame.erase(gameId);
        });
        m_tables[pending.mapKey] = std::move(pending.table);
        ++m_tablesPerGame[gameId];
    }
    // Applied in the order they were made: a second change of one table has the first one's new
    // entry as its old entry, and can erase it only once it has been inserted.
    for (const Change& change : changes) {
        if (change.hadEntry)
            change.table->index.erase(change.oldEntry);
        change.table->index.insert(change.newEntry);
        // checkHead admitted the user, so the id is positive and the put cannot refuse it.
        (void)change.table->values.put(userId, {change.value, change.newEntry.reachedSeq});
        noteUndo([change, userId] {
            change.table->index.erase(change.newEntry);
            if (change.hadEntry) {
                change.table->index.insert(change.oldEntry);
                (void)change.table->values.put(userId, {change.oldValue, change.oldEntry.reachedSeq});
            } else {
                change.table->values.erase(userId);
            }
        });
    }
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::standing(int32_t gameId, std::string_view tabKey, int32_t userId,
                                  Standing& standing) {
    Table* table = findTable(gameId, tabKey);
    if (!table)
        return StoreStatus::NotFound;
    standing = {};
    standing.ranked = table->index.size();
    if (std::optional<PlayerValues::Held> held = table->values.find(userId)) {
        standing.value = held->value;
        standing.position = table->index.countBefore(
            {RankEntry::normalisedKey(held->value, table->higherBetter), held->reachedSeq, userId});
    }
    return StoreStatus::Ok;
}

// With higher better and the values 900, 700, 700 and 500, asking for 700 gives the key -700: one
// key is below it and three are at most it, so better is 1, equal 2 and ranked 4. Nobody need hold
// the value: 600 gives better 3 and equal 0.
StoreStatus SqliteStore::countValue(int32_t gameId, std::string_view tabKey, int32_t value,
                                    ValueCounts& counts) {
    Table* table = findTable(gameId, tabKey);
    if (!table)
        return StoreStatus::NotFound;
    int64_t key = RankEntry::normalisedKey(value, table->higherBetter);
    int64_t below = table->index.countKeyBelow(key);
    counts.ranked = table->index.size();
    counts.better = below;
    counts.equal = table->index.countKeyAtMost(key) - below;
    return StoreStatus::Ok;
}

// A table that does not exist is an empty ranking here: Ok with nothing added, where standing and
// countValue answer NotFound. Found rows are appended to what the caller's vector already holds.
StoreStatus SqliteStore::rows(int32_t gameId, std::string_view tabKey, int64_t first, int64_t count,
                              std::vector<StoredRow>& rows) {
    Table* table = findTable(gameId, tabKey);
    if (!table)
        return StoreStatus::Ok;
    std::vector<RankEntry> entries;
    table->index.range(first, count, entries);
    std::vector<StoredRow> found;
    found.reserve(entries.size());
    for (const RankEntry& entry : entries) {
        StoredRow row;
        row.userId = entry.userId;
        row.value = static_cast<int32_t>(table->higherBetter ? -entry.key : entry.key);
        // The scores table's foreign key keeps every ranked player in the users table.
        if (const std::string* name = m_players.name(entry.userId))
            row.name = *name;
        found.push_back(std::move(row));
    }
    rows.insert(rows.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return StoreStatus::Ok;
}

} // namespace rankd
