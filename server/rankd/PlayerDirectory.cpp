/*
 * Keeps players in a vector slot whose index is the user id, so a lookup is a bounds check and a
 * look at the known flag. Reads and changes of existing players go through at(), which turns a
 * bad, too large or unused id into null.
 */
#include "rankd/PlayerDirectory.h"

#include <algorithm>

namespace rankd {

bool PlayerDirectory::put(int32_t userId, int32_t gameId, std::string_view salt, std::string_view hash,
                          std::string_view name) {
    // Keeps both copies below inside the proof array, and slot 0 unused.
    if (userId <= 0 || salt.size() + hash.size() > kProofBytes)
        return false;
    const size_t slot = static_cast<size_t>(userId);
    // Growing fills skipped ids with unknown players, and may move the others: pointers from at()
    // and name() do not outlast a put.
    if (slot >= m_players.size())
        m_players.resize(slot + 1);
    Player& player = m_players[slot];
    if (!player.known)
        ++m_count;
    player.known = true;
    player.gameId = gameId;
    player.name.assign(name);
    player.saltBytes = static_cast<uint8_t>(salt.size());
    player.hashBytes = static_cast<uint8_t>(hash.size());
    std::copy(salt.begin(), salt.end(), player.proof.begin());
    // The hash starts right after the salt, so find() needs both lengths to split them again.
    std::copy(hash.begin(), hash.end(), player.proof.begin() + player.saltBytes);
    return true;
}

bool PlayerDirectory::rename(int32_t userId, std::string_view name) {
    const Player* found = at(userId);
    if (!found)
        return false;
    m_players[static_cast<size_t>(userId)].name.assign(name);
    return true;
}

void PlayerDirectory::forget(int32_t userId) {
    if (at(userId)) {
        // The slot is cleared, not removed, since removing it would shift the ids after it.
        m_players[static_cast<size_t>(userId)] = Player{};
        --m_count;
    }
}

const PlayerDirectory::Player* PlayerDirectory::at(int32_t userId) const {
    if (userId <= 0 || static_cast<size_t>(userId) >= m_players.size())
        return nullptr;
    const Player& player = m_players[static_cast<size_t>(userId)];
    return player.known ? &player : nullptr;
}

bool PlayerDirectory::find(int32_t userId, StoredUser& user) const {
    const Player* player = at(userId);
    if (!player)
        return false;
    user.userId = userId;
    user.gameId = player->gameId;
    user.device.salt.assign(player->proof.data(), player->saltBytes);
    user.device.hash.assign(player->proof.data() + player->saltBytes, player->hashBytes);
    user.name = player->name;
    return true;
}

const std::string* PlayerDirectory::name(int32_t userId) const {
    const Player* player = at(userId);
    return player ? &player->name : nullptr;
}

} // namespace rankd
