// The two names of one ranking table: the key the server knows it by, and the key of the local
// best-value cache.
#pragma once

#include <string>

// "%d_%d_%d_%s" with the game id, mode, level and value name, cut to the 15 characters that fit in the
// protocol's 16-byte key field (14, 3, 1, "score" gives "14_3_1_score").
std::string NetOperServerTableKey(int gameId, int caterogyID, int hurdleID, const std::string& tabName);

// "%d_%d_%s" with the mode, level and value name: the cache's key has no game id.
std::string NetOperLocalTableKey(int caterogyID, int hurdleID, const std::string& tabName);
