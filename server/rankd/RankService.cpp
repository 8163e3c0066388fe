/*
 * Applies the ranking rules between decoded requests and the store, and turns store outcomes into
 * result codes. Calls made for a player start with checkHead, which ties the user to a served game
 * and a device; gift calls start with the throttle instead, and chapter calls go straight to the
 * store. Queries that return lists collect them locally and append to the caller's vector only
 * when every store call has succeeded, so a failed query leaves it untouched. Submissions differ
 * in that they report one code per tab.
 */
#include "rankd/RankService.h"

#include "rankd/PlayerName.h"
#include "srv/Log.h"

#include <algorithm>
#include <limits>

namespace rankd {
namespace {

// Only the upper end is limited, so callers must not pass a value below the int32 range.
int32_t clampToInt32(int64_t value) {
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

} // namespace

RankService::RankService(RankStore& store, std::vector<int32_t> games, TableLimits tableLimits,
                         int giftAsksPerMinute)
    : m_store(store), m_games(std::move(games)), m_tableQuota(store, tableLimits),
      m_giftThrottle(giftAsksPerMinute) {}

bool RankService::gameServed(int32_t gameId) const {
    return std::find(m_games.begin(), m_games.end(), gameId) != m_games.end();
}

// The served games are checked first because that needs no store access. On success out, when
// given, receives the stored user, which spares the caller a second lookup; on failure it is left
// alone.
int RankService::checkHead(const UserHead& head, StoredUser* out) {
    if (!gameServed(head.gameId)) {
        srv::logInfo("refused: game %d is not served (user %d)", head.gameId, head.userId);
        return kResultUnknownGame;
    }
    StoredUser user;
    // An id of 0 or less is treated as not found without asking the store.
    StoreStatus status = head.userId > 0 ? m_store.findUser(head.userId, user) : StoreStatus::NotFound;
    if (status == StoreStatus::Error)
        return kResultServerError;
    // A user of another game and a device that does not match get the same code as an unknown id,
    // so the reply does not tell which check failed. The user's fields are read only after the
    // lookup succeeded.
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
    // The store is handed the proof made from the device id, not the id itself. If no proof can be
    // made, the store is not called and no user is created.
    if (!makeDeviceProof(deviceId, proof) || m_store.createUser(gameId, proof, userId) != StoreStatus::Ok)
        return kResultServerError;
    srv::logInfo("new user %d for game %d, device %s", userId, gameId, srv::maskDeviceId(deviceId).c_str());
    return kResultOk;
}

int RankService::modifyUserName(const UserHead& head, std::string_view name) {
    int code = checkHead(head);
    if (code != kResultOk)
        return code;
    if (!validPlayerName(name)) {
        srv::logInfo("refused: invalid name from user %d", head.userId);
        return kResultInvalidArgument;
    }
    // Any status but Ok becomes a server error here, even NotFound, since checkHead has just found
    // the user.
    return m_store.setUserName(head.userId, name) == StoreStatus::Ok ? kResultOk : kResultServerError;
}

// Fills codes with one entry per tab, in the order of tabs. A bad tab or a refused table costs
// only its own entry, while a failed head check or store failure sets every entry.
void RankService::setMissionPoints(const UserHead& head, std::span<const TabSubmission> tabs,
                                   std::vector<int8_t>& codes) {
    codes.assign(tabs.size(), kResultOk);
    int headCode = checkHead(head);
    if (headCode != kResultOk) {
        std::fill(codes.begin(), codes.end(), static_cast<int8_t>(headCode));
        return;
    }
    std::vector<BestValue> values;
    std::vector<size_t> tabOf; // the tab each value came from
    values.reserve(tabs.size());
    for (size_t i = 0; i < tabs.size(); ++i) {
        const TabSubmission& tab = tabs[i];
        if ((tab.order != '0' && tab.order != '1') || tab.tabKey.empty()) {
            srv::logInfo("refused: tab %zu of user %d has order 0x%02x and key \"%s\"", i, head.userId,
                         static_cast<unsigned char>(tab.order), srv::printable(tab.tabKey).c_str());
            codes[i] = kResultInvalidArgument;
            continue;
        }
        // The first submission fixes the table's order for good.
        values.push_back({tab.tabKey, tab.order == '1', tab.value});
        // Skipped tabs make the indexes of values and tabs drift apart: if tab 1 of 0, 1, 2 is
        // bad, tabOf is {0, 2} and value 1 belongs to tab 2.
        tabOf.push_back(i);
    }
    std::vector<bool> refused;
    // With no value left the quota is not asked; refused then stays empty, and the loop that reads
    // it does not run.
    if (!values.empty() && !m_tableQuota.admit(head.gameId, head.userId, values, refused)) {
        std::fill(codes.begin(), codes.end(), static_cast<int8_t>(kResultServerError));
        return;
    }
    // Closes the gaps in place: with B refused, A, B, C becomes A, C. kept never passes v, so no
    // value is overwritten before it is read. tabOf is not compacted and must be indexed by v, not
    // by kept.
    size_t kept = 0;
    for (size_t v = 0; v < values.size(); ++v) {
        if (refused[v])
            codes[tabOf[v]] = kResultInvalidArgument;
        else
            values[kept++] = values[v];
    }
    values.resize(kept);
    if (values.empty())
        return;
    // The remaining values go to the store in one call, so a failure cannot be pinned on one tab;
    // it also replaces the codes of tabs refused earlier.
    if (m_store.keepBest(head.gameId, head.userId, values) != StoreStatus::Ok) {
        srv::logWarning("store failure while keeping the values of user %d", head.userId);
        std::fill(codes.begin(), codes.end(), static_cast<int8_t>(kResultServerError));
    }
}

int RankService::searchRankOnce(const UserHead& head, int32_t value, std::string_view tabKey,
                                RankCounts& counts) {
    int code = checkHead(head);
    if (code != kResultOk)
        return code;
    ValueCounts found;
    StoreStatus status = m_store.countValue(head.gameId, tabKey, value, found);
    if (status == StoreStatus::Error)
        return kResultServerError;
    // Without a ranked player there is no share to tell, and counts of 0, 0, 0 would have the client
    // divide by zero.
    if (status == StoreStatus::NotFound || found.ranked == 0)
        return kResultNotFound;
    counts.better = clampToInt32(found.better);
    counts.equal = clampToInt32(found.equal);
    // Derived from the other two: 10 ranked players with 3 better and 2 equal leave 5 worse. The
    // subtraction is done on the unclamped counts, so that a clamped one cannot distort it.
    counts.worse = clampToInt32(found.ranked - found.better - found.equal);
    return kResultOk;
}

// Gives one result per key in the order of tabKeys. A single store error drops them all, as a
// shorter list could no longer be matched to the keys.
int RankService::searchUserRank(const UserHead& head, std::span<const std::string_view> tabKeys,
                                std::vector<UserRank>& ranks) {
    int code = checkHead(head);
    if (code != kResultOk)
        return code;
    std::vector<UserRank> found;
    for (std::string_view tabKey : tabKeys) {
        UserRank rank;
        Standing standing;
        StoreStatus status = m_store.standing(head.gameId, tabKey, head.userId, standing);
        if (status == StoreStatus::Error)
            return kResultServerError;
        // A table that is not found still adds a default UserRank, which keeps the later results
        // in line with their keys.
        if (status == StoreStatus::Ok) {
            rank.rankedPlayers = clampToInt32(standing.ranked);
            // A negative position marks a player without a rank in this table; only the number of
            // ranked players is then told.
            if (standing.position >= 0) {
                rank.rank = clampToInt32(standing.position + 1);
                rank.value = standing.value;
            }
        }
        found.push_back(rank);
    }
    ranks.insert(ranks.end(), found.begin(), found.end());
    return kResultOk;
}

// first is a zero-based position, while the ranks written are one-based: first 9 numbers its rows
// 10, 11 and so on. Fewer than count rows may come back, and nothing is appended on failure. The
// row whose user is selfId is marked as the player's own.
bool RankService::rowsFrom(int32_t gameId, std::string_view tabKey, int64_t first, int64_t count,
                           int32_t selfId, std::vector<RankRow>& rows) {
    std::vector<StoredRow> stored;
    if (m_store.rows(gameId, tabKey, first, count, stored) != StoreStatus::Ok)
        return false;
    int64_t rank = first + 1;
    for (StoredRow& row : stored)
        rows.push_back({clampToInt32(rank++), row.value, std::move(row.name), row.userId == selfId});
    return true;
}

int RankService::searchMultiPoints(const UserHead& head, int32_t from, int32_t to, std::string_view tabKey,
                                   std::vector<RankRow>& rows) {
    int code = checkHead(head);
    if (code != kResultOk)
        return code;
    // Both ends are one-based and inclusive, so rows 11 to 20 are fetched as first 10, count 10.
    // Requiring from to be at least 1 keeps that position from going negative.
    if (from < 1 || to < from || static_cast<int64_t>(to) - from + 1 > kMaxRowsPerQuery) {
        srv::logInfo("refused: rows %d to %d asked by user %d", from, to, head.userId);
        return kResultInvalidArgument;
    }
    std::vector<RankRow> found;
    if (!rowsFrom(head.gameId, tabKey, from - 1, static_cast<int64_t>(to) - from + 1, head.userId, found))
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
    // An odd count leaves as many rows above the player as below.
    if (count < 1 || count % 2 == 0 || count > kMaxRowsPerQuery) {
        srv::logInfo("refused: %d rows around user %d", count, head.userId);
        return kResultInvalidArgument;
    }
    Standing standing;
    StoreStatus status = m_store.standing(head.gameId, tabKey, head.userId, standing);
    if (status == StoreStatus::Error)
        return kResultServerError;
    std::vector<RankRow> found;
    if (standing.position >= 0) {
        // The player in the middle, the window shifted inwards at either end of the table.
        int64_t first = std::max<int64_t>(0, standing.position - count / 2);
        // For 10 ranked players and count 5, position 9 starts at 7 and is pulled back to 5, so
        // that five rows remain. With only 3 ranked players the limit is -2, and the outer max
        // brings it back to 0.
        first = std::max<int64_t>(0, std::min(first, standing.ranked - count));
        if (!rowsFrom(head.gameId, tabKey, first, count, head.userId, found))
            return kResultServerError;
    } else {
        // No rank yet: the bottom of the table, then the player's own row without a rank.
        if (standing.ranked > 0) {
            // One row is left for the player: with 10 ranked and count 5, positions 6 to 9 are
            // fetched and the player's row is the fifth.
            int64_t first = std::max<int64_t>(0, standing.ranked - (count - 1));
            if (!rowsFrom(head.gameId, tabKey, first, count - 1, head.userId, found))
                return kResultServerError;
        }
        // The name comes from the user that checkHead loaded, since a player without a rank has no
        // row in the table to take it from.
        found.push_back({-1, 0, user.name, true});
    }
    rows.insert(rows.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return kResultOk;
}

int RankService::giftRequest(const srv::RequestOrigin& origin, int32_t arg0, int32_t arg1,
                             std::string_view serial, std::string& content) {
    // Asked before anything else, so a throttled call costs no store access. It is answered with
    // the server-error code, which the client cannot tell from a store failure.
    if (!m_giftThrottle.allow(origin.peerAddress, arg0, arg1, origin.nowMs))
        return kResultServerError;
    if (serial.empty()) {
        srv::logInfo("refused: gift %d/%d without a serial", arg0, arg1);
        return kResultInvalidArgument;
    }
    StoredGift gift;
    // The gift is only looked up here; using it up is left to giftConfirm, so the same serial can
    // be requested again until then.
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

int RankService::giftConfirm(const srv::RequestOrigin& origin, int32_t arg0, int32_t arg1,
                             std::string_view serial) {
    // Uses the same throttle with the same arguments as giftRequest, so both kinds of call are
    // weighed together.
    if (!m_giftThrottle.allow(origin.peerAddress, arg0, arg1, origin.nowMs))
        return kResultServerError;
    if (serial.empty()) {
        srv::logInfo("refused: gift %d/%d without a serial", arg0, arg1);
        return kResultInvalidArgument;
    }
    // The outcome rests on this one store call, with no lookup before it whose answer could be out
    // of date by the time the gift is used.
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

// Returns at most kMaxChaptersPerReply chapters per call, and after tells where to go on. An empty
// result is answered with kResultNotFound, whether the id has no chapters at all or none beyond
// after.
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
    // NotFound has been dealt with above, so what is left besides Ok counts as a store failure.
    if (status != StoreStatus::Ok)
        return kResultServerError;
    // The values are matched to the fields of ChapterLinks by position, so a change in their order
    // there must be followed here.
    links = {stored.flag, stored.value, std::move(stored.url1), std::move(stored.url2),
             std::move(stored.url3)};
    return kResultOk;
}

} // namespace rankd
