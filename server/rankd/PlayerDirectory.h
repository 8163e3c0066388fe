#pragma once

// The players of the SQLite store held in memory: their game, device proof and name. Every request
// checks who owns its user id, and rows show names; asking SQLite for them costs several times the rank
// query itself, most of it in the file locks each read transaction takes and releases. The store loads
// the directory with its indexes and changes an entry only once the file holds the change.
//
// User ids are the users table's AUTOINCREMENT rowids, handed out one after the other from 1, so a
// vector indexed by the id holds the players without a hash and without a gap worth speaking of.

#include "rankd/DeviceProof.h"
#include "rankd/RankStore.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rankd {

class PlayerDirectory {
public:
    // Adds or replaces a player. False when the id is not positive or the proof does not fit in
    // kProofBytes (salt and hash together: 48 for every proof this server makes).
    [[nodiscard]] bool put(int32_t userId, int32_t gameId, std::string_view salt, std::string_view hash,
                           std::string_view name);
    // False when there is no such player.
    bool rename(int32_t userId, std::string_view name);
    // Takes a player out again (a new user whose creation was undone).
    void forget(int32_t userId);

    // Fills user and returns true when the player is known.
    bool find(int32_t userId, StoredUser& user) const;
    // The player's name, or null when there is no such player.
    const std::string* name(int32_t userId) const;
    int64_t size() const { return m_count; }

    static constexpr size_t kProofBytes = 48;

private:
    struct Player {
        std::string name;
        int32_t gameId = 0;
        bool known = false;
        uint8_t saltBytes = 0;
        uint8_t hashBytes = 0;
        std::array<char, kProofBytes> proof{}; // the salt, then the hash
    };

    const Player* at(int32_t userId) const;

    std::vector<Player> m_players; // by user id; m_players[0] is never known
    int64_t m_count = 0;
};

} // namespace rankd
