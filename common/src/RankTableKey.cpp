/*
 * Builds rank table keys from ids joined by underscores and a table name; only the server form has
 * a length cap.
 */
#include "common/RankTableKey.h"

#include "common/PUB_Text.h"

namespace {
constexpr std::size_t kServerKeyLength = 15;
} // namespace

std::string NetOperServerTableKey(int gameId, int caterogyID, int hurdleID, const std::string& tabName) {
    std::string key = PUB_strformat("%d_%d_%d_%s", gameId, caterogyID, hurdleID, tabName.c_str());
    // The cut takes the tail: 12, 3, 45 and "weekly_all" give "12_3_45_weekly_".
    if (key.size() > kServerKeyLength) {
        key.resize(kServerKeyLength);
    }
    return key;
}

std::string NetOperLocalTableKey(int caterogyID, int hurdleID, const std::string& tabName) {
    return PUB_strformat("%d_%d_%s", caterogyID, hurdleID, tabName.c_str());
}
