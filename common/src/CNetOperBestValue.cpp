// The best-value filter: a value reaches the server only when it beats the one the server last
// accepted for that table, as remembered in "NetBestValue.db".
#include "NetCacheDb.h"
#include "NetOperHead.h"
#include "common/CNetOper.h"
#include "common/RankTableKey.h"
#include "engine/Logger.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kCreateBestValue =
    "CREATE TABLE `NetBestValue` (`HurdleKey` TEXT,`Prop` CHAR,'BestValue' "
    "INTEGER,PRIMARY KEY(HurdleKey));";
constexpr const char* kSelectBestValue = "select * from NetBestValue where HurdleKey=?";
constexpr const char* kInsertBestValue =
    "insert into NetBestValue (HurdleKey,Prop, BestValue) values (?, ?, ?)";
constexpr const char* kUpdateBestValue = "update NetBestValue set Prop=?, BestValue=? where HurdleKey=?";

// A cache change waiting for the server's word on its tab.
struct PendingChange {
    std::size_t tab;
    const char* sql;
    std::vector<NetCacheDb::Param> params;
};

bool IsBetter(char order, int value, int stored) {
    return (order == '1' && value > stored) || (order == '0' && value < stored);
}

} // namespace

void CNetOper::SetBestValue(int /*type*/, const _cmd_set_bestvalue& record) {
    NetCacheDb db(m_strCachePath);
    db.EnsureTable("NetBestValue", kCreateBestValue, 218, 233, 243);

    SPointSetParam param;
    NetOperFillHead(param, record.head);
    std::vector<PendingChange> changes;
    const int count = std::clamp(record.nCount, 0, kNetOperMaxEntries);
    for (int i = 0; i < count; ++i) {
        const _best_value& entry = record.values[i];
        const std::string tabName = netlib::getText(entry.szTabName);
        const std::string localKey = NetOperLocalTableKey(entry.caterogyID, entry.hurdleID, tabName);
        SPointPerTab tab;
        tab.nValue = entry.nValue;
        netlib::setText(tab.szTabKey,
                        NetOperServerTableKey(g_nGameID, entry.caterogyID, entry.hurdleID, tabName));
        tab.cProp = entry.cProp;

        std::vector<NetCacheDb::Row> rows;
        if (!db.Query(kSelectBestValue, {localKey}, rows, 318)) {
            param.vecTabs.push_back(tab); // sent anyway; the cache learns nothing this time
            continue;
        }
        if (rows.empty()) {
            changes.push_back({param.vecTabs.size(),
                               kInsertBestValue,
                               {localKey, std::string(1, entry.cProp), entry.nValue}});
            param.vecTabs.push_back(tab);
            continue;
        }
        const NetCacheDb::Row& row = rows.front();
        const char order = row.size() > 1 && !row[1].empty() ? row[1][0] : '\0';
        const int stored = row.size() > 2 ? std::atoi(row[2].c_str()) : 0;
        if (IsBetter(order, entry.nValue, stored)) {
            // The order stays the one stored: the server fixed it with the first submission.
            changes.push_back(
                {param.vecTabs.size(), kUpdateBestValue, {std::string(1, order), entry.nValue, localKey}});
            param.vecTabs.push_back(tab);
        }
    }
    if (param.vecTabs.empty()) {
        return;
    }

    std::vector<eErrCode> codes;
    const int result = m_pCmdManager->SetMissionPoints(param, codes);
    if (result != 0) {
        engine::logWarning("CNetOper: best values not submitted (result %d); they go again with the next",
                           result);
        return;
    }
    for (const PendingChange& change : changes) {
        // A tab the server refused (unknown player, server error) was not kept there: remembering it
        // would keep that value from ever being sent again.
        const int code = change.tab < codes.size() ? codes[change.tab] : ERR_CLIENT_FAILED;
        if (code != ERR_SUCCESS) {
            engine::logWarning("CNetOper: best value for %s refused with result %d",
                               param.vecTabs[change.tab].szTabKey, code);
            continue;
        }
        // A value the cache cannot keep is logged, and is only sent to the server once more.
        (void)db.Exec(change.sql, change.params, 0);
    }
}
