#include "rankd/RankService.h"

#include "srv/Log.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace rankd {
namespace {

int32_t clampToInt32(int64_t value) {
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

bool better(int32_t candidate, int32_t stored, bool higherBetter) {
    return higherBetter ? candidate > stored : candidate < stored;
}

} // namespace

RankService::RankService(RankStore& store, std::vector<int32_t> games)
    : m_store(store), m_games(std::move(games)) {}

bool RankService::load() {
    std::vector<StoredTable> tables;
    if (m_store.loadTables(tables) != StoreStatus::Ok || m_store.lastReachedSeq(m_lastSeq) != StoreStatus::Ok)
        return false;
    m_tables.clear();
    for (const StoredTable& stored : tables) {
        auto table = std::make_unique<Table>();
        table->tableId = stored.tableId;
        table->higherBetter = stored.higherBetter;
        std::vector<RankEntry> entries;
        StoreStatus status = m_store.loadScores(stored.tableId, [&](const StoredScore& score) {
            entries.push_back(
                {RankEntry::normalisedKey(score.value, stored.higherBetter), score.reachedSeq, score.userId});
        });
        if (status != StoreStatus::Ok)
            return false;
        table->index.assign(std::move(entries));
        m_tables[tableMapKey(stored.gameId, stored.tabKey)] = std::move(table);
    }
    return true;
}

bool RankService::gameServed(int32_t gameId) const {
    return std::find(m_games.begin(), m_games.end(), gameId) != m_games.end();
}

std::string RankService::tableMapKey(int32_t gameId, std::string_view tabKey) {
    std::string key(sizeof gameId, '\0');
    std::memcpy(key.data(), &gameId, sizeof gameId);
    key.append(tabKey);
    return key;
}

RankService::Table* RankService::findTable(int32_t gameId, std::string_view tabKey) {
    auto it = m_tables.find(tableMapKey(gameId, tabKey));
    return it == m_tables.end() ? nullptr : it->second.get();
}

int RankService::checkHead(const UserHead& head, StoredUser* out) {
    if (!gameServed(head.gameId)) {
        srv::logInfo("refused: game %d is not served (user %d)", head.gameId, head.userId);
        return kResultUnknownGame;
    }
    StoredUser user;
    StoreStatus status = head.userId > 0 ? m_store.findUser(head.userId, user) : StoreStatus::NotFound;
    if (status == StoreStatus::Error)
        return kResultServerError;
    if (status == StoreStatus::NotFound || user.gameId != head.gameId ||
        !deviceMatches(user.device, head.deviceId)) {
        srv::logInfo("refused: user %d is not known for game %d and device %s", head.userId, head.gameId,
                     srv::maskDeviceId(head.deviceId).c_str());
        return kResultUnknownUser;
    }
    if (out)
        *out = std::move(user);
    return kResultOk;
}

StoreStatus RankService::entryOf(Table& table, int32_t userId, RankEntry& entry, int32_t& value) {
    StoredScore score;
    StoreStatus status = m_store.findScore(table.tableId, userId, score);
    if (status == StoreStatus::Ok) {
        entry = {RankEntry::normalisedKey(score.value, table.higherBetter), score.reachedSeq, userId};
        value = score.value;
    }
    return status;
}

int RankService::createUser(int32_t gameId, std::string_view deviceId, int32_t& userId) {
    if (!gameServed(gameId)) {
        srv::logInfo("refused: new user for game %d, which is not served", gameId);
        return kResultUnknownGame;
    }
    if (deviceId.empty()) {
        srv::logInfo("refused: new user without a device id");
        return kResultInvalidArgument;
    }
    DeviceProof proof;
    if (!makeDeviceProof(deviceId, proof) || m_store.createUser(gameId, proof, userId) != StoreStatus::Ok)
        return kResultServerError;
    srv::logInfo("new user %d for game %d, device %s", userId, gameId, srv::maskDeviceId(deviceId).c_str());
    return kResultOk;
}

bool RankService::validName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes)
        return false;
    size_t i = 0;
    while (i < name.size()) {
        unsigned char lead = static_cast<unsigned char>(name[i]);
        uint32_t codePoint = 0;
        size_t length = 0;
        if (lead < 0x80) {
            codePoint = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            codePoint = lead & 0x1Fu;
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            codePoint = lead & 0x0Fu;
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            codePoint = lead & 0x07u;
            length = 4;
        } else {
            return false;
        }
        if (i + length > name.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(name[i + k]);
            if ((next & 0xC0u) != 0x80u)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not valid UTF-8.
        static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[length] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) ||
            codePoint > 0x10FFFF)
            return false;
        // C0 controls, DEL and C1 controls.
        if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F))
            return false;
        i += length;
    }
    return true;
}

int RankService::modifyUserName(const UserHead& head, std::string_view name) {
    int code = checkHead(head);
    if (code != kResultOk)
        return code;
    if (!validName(name)) {
        srv::logInfo("refused: invalid name from user %d", head.userId);
        return kResultInvalidArgument;
    }
    return m_store.setUserName(head.userId, name) == StoreStatus::Ok ? kResultOk : kResultServerError;
}

void RankService::setMissionPoints(const UserHead& head, std::span<const TabSubmission> tabs,
                                   std::vector<int8_t>& codes) {
    codes.assign(tabs.size(), kResultOk);
    int headCode = checkHead(head);
    if (headCode != kResultOk) {
        std::fill(codes.begin(), codes.end(), static_cast<int8_t>(headCode));
        return;
    }

    // What the transaction changes, applied to memory only after it has been committed.
    struct NewTable {
        std::string mapKey;
        std::unique_ptr<Table> table;
    };
    struct Change {
        Table* table;
        bool hadEntry;
        RankEntry oldEntry;
        RankEntry newEntry;
        int32_t value;
    };
    std::vector<NewTable> newTables;
    std::vector<Change> changes;
    int64_t seq = m_lastSeq;

    auto abort = [&](const char* what) {
        m_store.rollbackChange();
        srv::logWarn("store failure during %s for user %d; nothing was kept", what, head.userId);
        std::fill(codes.begin(), codes.end(), static_cast<int8_t>(kResultServerError));
    };

    if (m_store.beginChange() != StoreStatus::Ok) {
        std::fill(codes.begin(), codes.end(), static_cast<int8_t>(kResultServerError));
        return;
    }
    for (size_t i = 0; i < tabs.size(); ++i) {
        const TabSubmission& tab = tabs[i];
        if ((tab.order != '0' && tab.order != '1') || tab.tabKey.empty()) {
            srv::logInfo("refused: tab %zu of user %d has order 0x%02x and key \"%s\"", i, head.userId,
                         static_cast<unsigned char>(tab.order), srv::printable(tab.tabKey).c_str());
            codes[i] = kResultInvalidArgument;
            continue;
        }
        std::string mapKey = tableMapKey(head.gameId, tab.tabKey);
        Table* table = nullptr;
        if (auto it = m_tables.find(mapKey); it != m_tables.end())
            table = it->second.get();
        for (NewTable& pending : newTables)
            if (pending.mapKey == mapKey)
                table = pending.table.get();
        if (!table) {
            // The first submission fixes the table's order for good.
            auto created = std::make_unique<Table>();
            created->higherBetter = tab.order == '1';
            if (m_store.createTable(head.gameId, tab.tabKey, created->higherBetter, created->tableId) !=
                StoreStatus::Ok)
                return abort("table creation");
            table = created.get();
            newTables.push_back({std::move(mapKey), std::move(created)});
        }

        Change change{table, false, {}, {}, tab.value};
        // A key repeated within one request compares against the value this request already set.
        auto earlier =
            std::find_if(changes.rbegin(), changes.rend(), [&](const Change& c) { return c.table == table; });
        if (earlier != changes.rend()) {
            change.hadEntry = true;
            change.oldEntry = earlier->newEntry;
            if (!better(tab.value, earlier->value, table->higherBetter))
                continue;
        } else {
            int32_t stored = 0;
            StoreStatus status = entryOf(*table, head.userId, change.oldEntry, stored);
            if (status == StoreStatus::Error)
                return abort("score lookup");
            change.hadEntry = status == StoreStatus::Ok;
            if (change.hadEntry && !better(tab.value, stored, table->higherBetter))
                continue;
        }
        change.newEntry = {RankEntry::normalisedKey(tab.value, table->higherBetter), ++seq, head.userId};
        if (m_store.putScore(table->tableId, {head.userId, tab.value, seq}) != StoreStatus::Ok)
            return abort("score update");
        changes.push_back(change);
    }
    if (m_store.commitChange() != StoreStatus::Ok) {
        srv::logWarn("store failure during commit for user %d; nothing was kept", head.userId);
        std::fill(codes.begin(), codes.end(), static_cast<int8_t>(kResultServerError));
        return;
    }

    m_lastSeq = seq;
    for (NewTable& pending : newTables)
        m_tables[pending.mapKey] = std::move(pending.table);
    for (const Change& change : changes) {
        if (change.hadEntry)
            change.table->index.erase(change.oldEntry);
        change.table->index.insert(change.newEntry);
    }
}

int RankService::searchRankOnce(const UserHead& head, int32_t value, std::string_view tabKey,
                                RankCounts& counts) {
    int code = checkHead(head);
    if (code != kResultOk)
        return code;
    // Without a ranked player there is no share to tell, and counts of 0, 0, 0 would have the client
    // divide by zero.
    Table* table = findTable(head.gameId, tabKey);
    if (!table || table->index.size() == 0)
        return kResultNotFound;
    counts = {};
    int64_t key = RankEntry::normalisedKey(value, table->higherBetter);
    int64_t below = table->index.countKeyBelow(key);
    int64_t atMost = table->index.countKeyAtMost(key);
    counts.better = clampToInt32(below);
    counts.equal = clampToInt32(atMost - below);
    counts.worse = clampToInt32(table->index.size() - atMost);
    return kResultOk;
}

int RankService::searchUserRank(const UserHead& head, std::span<const std::string_view> tabKeys,
                                std::vector<UserRank>& ranks) {
    int code = checkHead(head);
    if (code != kResultOk)
        return code;
    std::vector<UserRank> found;
    for (std::string_view tabKey : tabKeys) {
        UserRank rank;
        if (Table* table = findTable(head.gameId, tabKey)) {
            rank.rankedPlayers = clampToInt32(table->index.size());
            RankEntry entry;
            int32_t value = 0;
            StoreStatus status = entryOf(*table, head.userId, entry, value);
            if (status == StoreStatus::Error)
                return kResultServerError;
            if (status == StoreStatus::Ok) {
                rank.rank = clampToInt32(table->index.countBefore(entry) + 1);
                rank.value = value;
            }
        }
        found.push_back(rank);
    }
    ranks.insert(ranks.end(), found.begin(), found.end());
    return kResultOk;
}

bool RankService::rowsFor(Table& table, std::span<const RankEntry> entries, int64_t firstRank, int32_t selfId,
                          std::vector<RankRow>& rows) {
    int64_t rank = firstRank;
    for (const RankEntry& entry : entries) {
        RankRow row;
        row.rank = clampToInt32(rank++);
        row.value = static_cast<int32_t>(table.higherBetter ? -entry.key : entry.key);
        row.self = entry.userId == selfId;
        if (m_store.userName(entry.userId, row.name) == StoreStatus::Error)
            return false;
        rows.push_back(std::move(row));
    }
    return true;
}

int RankService::searchMultiPoints(const UserHead& head, int32_t from, int32_t to, std::string_view tabKey,
                                   std::vector<RankRow>& rows) {
    int code = checkHead(head);
    if (code != kResultOk)
        return code;
    if (from < 1 || to < from || static_cast<int64_t>(to) - from + 1 > kMaxRowsPerQuery) {
        srv::logInfo("refused: rows %d to %d asked by user %d", from, to, head.userId);
        return kResultInvalidArgument;
    }
    Table* table = findTable(head.gameId, tabKey);
    if (!table)
        return kResultOk;
    std::vector<RankEntry> entries;
    table->index.range(from - 1, static_cast<int64_t>(to) - from + 1, entries);
    std::vector<RankRow> found;
    if (!rowsFor(*table, entries, from, head.userId, found))
        return kResultServerError;
    rows.insert(rows.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return kResultOk;
}

int RankService::searchNearBy(const UserHead& head, int32_t count, std::string_view tabKey,
                              std::vector<RankRow>& rows) {
    StoredUser user;
    int code = checkHead(head, &user);
    if (code != kResultOk)
        return code;
    if (count < 1 || count % 2 == 0 || count > kMaxRowsPerQuery) {
        srv::logInfo("refused: %d rows around user %d", count, head.userId);
        return kResultInvalidArgument;
    }
    Table* table = findTable(head.gameId, tabKey);
    std::vector<RankRow> found;
    RankEntry self;
    int32_t value = 0;
    StoreStatus status = table ? entryOf(*table, head.userId, self, value) : StoreStatus::NotFound;
    if (status == StoreStatus::Error)
        return kResultServerError;
    if (status == StoreStatus::Ok) {
        // The player in the middle, the window shifted inwards at either end of the table.
        int64_t size = table->index.size();
        int64_t position = table->index.countBefore(self);
        int64_t first = std::max<int64_t>(0, position - count / 2);
        first = std::max<int64_t>(0, std::min(first, size - count));
        std::vector<RankEntry> entries;
        table->index.range(first, count, entries);
        if (!rowsFor(*table, entries, first + 1, head.userId, found))
            return kResultServerError;
    } else {
        // No rank yet: the bottom of the table, then the player's own row without a rank.
        if (table) {
            int64_t first = std::max<int64_t>(0, table->index.size() - (count - 1));
            std::vector<RankEntry> entries;
            table->index.range(first, count - 1, entries);
            if (!rowsFor(*table, entries, first + 1, head.userId, found))
                return kResultServerError;
        }
        found.push_back({-1, 0, user.name, true});
    }
    rows.insert(rows.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return kResultOk;
}

int RankService::giftRequest(int32_t arg0, int32_t arg1, std::string_view serial, std::string& content) {
    if (serial.empty()) {
        srv::logInfo("refused: gift %d/%d without a serial", arg0, arg1);
        return kResultInvalidArgument;
    }
    StoredGift gift;
    StoreStatus status = m_store.findGift(serial, gift);
    if (status == StoreStatus::Error)
        return kResultServerError;
    if (status == StoreStatus::NotFound || gift.used) {
        srv::logInfo("gift request %d/%d for %s serial \"%s\"", arg0, arg1, gift.used ? "used" : "unknown",
                     srv::printable(serial).c_str());
        return gift.used ? kResultGiftUsed : kResultNotFound;
    }
    content = std::move(gift.content);
    return kResultOk;
}

int RankService::giftConfirm(int32_t arg0, int32_t arg1, std::string_view serial) {
    if (serial.empty()) {
        srv::logInfo("refused: gift %d/%d without a serial", arg0, arg1);
        return kResultInvalidArgument;
    }
    switch (m_store.useGift(serial, arg0, arg1)) {
    case StoreStatus::Ok:
        srv::logInfo("gift \"%s\" used by %d/%d", srv::printable(serial).c_str(), arg0, arg1);
        return kResultOk;
    case StoreStatus::Conflict:
        return kResultGiftUsed;
    case StoreStatus::NotFound:
        return kResultNotFound;
    case StoreStatus::Error:
        break;
    }
    return kResultServerError;
}

int RankService::chapterList(int32_t id, int32_t after, std::vector<int32_t>& chapters) {
    std::vector<int32_t> found;
    if (m_store.chaptersAfter(id, after, kMaxChaptersPerReply, found) != StoreStatus::Ok)
        return kResultServerError;
    if (found.empty())
        return kResultNotFound;
    chapters.insert(chapters.end(), found.begin(), found.end());
    return kResultOk;
}

int RankService::chapterLinks(int32_t id, int32_t chapter, ChapterLinks& links) {
    StoredChapter stored;
    StoreStatus status = m_store.findChapter(id, chapter, stored);
    if (status == StoreStatus::NotFound)
        return kResultNotFound;
    if (status != StoreStatus::Ok)
        return kResultServerError;
    links = {stored.flag, stored.value, std::move(stored.url1), std::move(stored.url2),
             std::move(stored.url3)};
    return kResultOk;
}

} // namespace rankd
