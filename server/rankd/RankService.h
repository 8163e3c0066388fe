#pragma once

// DESIGN: the server's side of every ranking command, free of any wire format. The request decoder hands
// it plain values and turns what it returns into reply bodies.
//
// The service borrows the store and holds the rules that are the same whatever the store: the games
// served, the ownership check, valid names and tabs, the bounds of a query, the nearby window. Where
// the rankings live, and how a change is made durable, is the store's (see RankStore.h). Single
// threaded: the event loop calls everything.

#include "rankd/GiftThrottle.h"
#include "rankd/RankStore.h"
#include "rankd/TableQuota.h"
#include "srv/RequestHandler.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rankd {

// Result codes the server sends. 5 and 7 are the client's own and never come from here.
enum ResultCode : int8_t {
    kResultOk = 0,
    kResultUnknownUser = 1, // no such user id, or it was issued to another device id
    kResultInvalidArgument = 2,
    kResultUnknownGame = 3,
    kResultServerError = 4,
    kResultNotFound = 6,
    kResultGiftUsed = 8,
};

// The identity every command after CreateUser carries.
struct UserHead {
    int32_t gameId = 0;
    std::string_view deviceId;
    int32_t userId = 0;
};

struct TabSubmission {
    int32_t value = 0;
    std::string_view tabKey;
    char order = 0; // '1' higher is better, '0' lower is better
};

struct RankCounts {
    int32_t better = 0;
    int32_t worse = 0;
    int32_t equal = 0;
};

struct UserRank {
    int32_t rank = -1; // 1-based; -1 when the player has no value in the table
    int32_t value = 0;
    int32_t rankedPlayers = 0;
};

struct RankRow {
    int32_t rank = 0;
    int32_t value = 0;
    std::string name;
    bool self = false;
};

struct ChapterLinks {
    int32_t flag = 0;
    int32_t value = 0;
    std::string url1;
    std::string url2;
    std::string url3;
};

class RankService {
public:
    static constexpr int kMaxRowsPerQuery = 100;
    static constexpr int kMaxChaptersPerReply = 1000;

    RankService(RankStore& store, std::vector<int32_t> games, TableLimits tableLimits = {},
                int giftAsksPerMinute = GiftThrottle::kDefaultAsksPerMinute);

    int createUser(int32_t gameId, std::string_view deviceId, int32_t& userId);
    int modifyUserName(const UserHead& head, std::string_view name);
    // One code per tab, in order; a refused head gives every tab the head's code, a tab that would make a
    // table past the limits (TableQuota) kResultInvalidArgument.
    void setMissionPoints(const UserHead& head, std::span<const TabSubmission> tabs,
                          std::vector<int8_t>& codes);
    // kResultNotFound when nobody is ranked in that table yet.
    int searchRankOnce(const UserHead& head, int32_t value, std::string_view tabKey, RankCounts& counts);
    int searchUserRank(const UserHead& head, std::span<const std::string_view> tabKeys,
                       std::vector<UserRank>& ranks);
    int searchMultiPoints(const UserHead& head, int32_t from, int32_t to, std::string_view tabKey,
                          std::vector<RankRow>& rows);
    int searchNearBy(const UserHead& head, int32_t count, std::string_view tabKey,
                     std::vector<RankRow>& rows);

    // Over the rate of asks (GiftThrottle) from the origin's address or for the player arg0/arg1:
    // kResultServerError, to be asked again later.
    int giftRequest(const srv::RequestOrigin& origin, int32_t arg0, int32_t arg1, std::string_view serial,
                    std::string& content);
    int giftConfirm(const srv::RequestOrigin& origin, int32_t arg0, int32_t arg1, std::string_view serial);
    int chapterList(int32_t id, int32_t after, std::vector<int32_t>& chapters);
    int chapterLinks(int32_t id, int32_t chapter, ChapterLinks& links);

    // The health check: whether the store answers now.
    bool storeAnswers() { return m_store.ping() == StoreStatus::Ok; }

    // Group commit (RankStore::deferCommits): whether what was answered since the last commit waits for
    // one, and that commit; false when its changes were lost.
    bool changesDeferred() const { return m_store.hasDeferred(); }
    bool commitDeferred() { return m_store.commitDeferred() == StoreStatus::Ok; }

private:
    bool gameServed(int32_t gameId) const;
    // kResultOk when the game is served and the user id exists and belongs to that game and device id.
    int checkHead(const UserHead& head, StoredUser* user = nullptr);
    // The rows at zero-based places [first, first + count), ranked from first + 1; false on a store error.
    bool rowsFrom(int32_t gameId, std::string_view tabKey, int64_t first, int64_t count, int32_t selfId,
                  std::vector<RankRow>& rows);

    RankStore& m_store;
    std::vector<int32_t> m_games;
    TableQuota m_tableQuota;
    GiftThrottle m_giftThrottle;
};

} // namespace rankd
