/*
 * Holds gift asks to a rate with two sets of token buckets, one keyed by peer address and one by
 * the player's pair of numbers. An ask first sweeps out full buckets, then tops up the two it
 * needs by the time passed, and passes only when both hold a whole token. The caller supplies the
 * clock.
 */
#include "rankd/GiftThrottle.h"

#include "srv/Log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>

namespace rankd {
double GiftThrottle::refilled(const Bucket& bucket, int64_t nowMs) const {
    double sinceMs = static_cast<double>(std::max<int64_t>(0, nowMs - bucket.updatedMs));
    // With a burst of 10, 6000 ms give back 6000 * 10 / 60000 = 1 token. A clock that steps back
    // counts as no time passed.
    return std::min(m_burst, bucket.tokens + sinceMs * m_burst / 60000.0);
}

GiftThrottle::Bucket& GiftThrottle::refill(Buckets& buckets, uint64_t key, int64_t nowMs) {
    auto [it, fresh] = buckets.try_emplace(key);
    Bucket& bucket = it->second;
    // A new key starts full, which is why dropping a full bucket loses nothing.
    if (fresh)
        bucket = {m_burst, nowMs};
    bucket.tokens = refilled(bucket, nowMs);
    bucket.updatedMs = nowMs;
    return bucket;
}

void GiftThrottle::dropFull(Buckets& buckets, size_t& pruneAt, int64_t nowMs) {
    if (buckets.size() <= pruneAt)
        return;
    for (auto it = buckets.begin(); it != buckets.end();) {
        if (refilled(it->second, nowMs) >= m_burst)
            it = buckets.erase(it);
        else
            ++it;
    }
    // What is left is still in use: look again only once as many more have come.
    pruneAt = std::max(kPruneAbove, 2 * buckets.size());
}

bool GiftThrottle::allow(uint32_t peerAddress, int32_t arg0, int32_t arg1, int64_t nowMs) {
    dropFull(m_peers, m_peersPruneAt, nowMs);
    dropFull(m_players, m_playersPruneAt, nowMs);
    uint64_t player =
        (static_cast<uint64_t>(static_cast<uint32_t>(arg0)) << 32) | static_cast<uint32_t>(arg1);
    // The player's bucket is looked at only for what the peer's lets through.
    Bucket& peer = refill(m_peers, peerAddress, nowMs);
    bool peerHas = peer.tokens >= 1.0;
    if (peerHas) {
        Bucket& ofPlayer = refill(m_players, player, nowMs);
        if (ofPlayer.tokens >= 1.0) {
            // Both tokens go together: an ask refused for the player costs the peer nothing.
            peer.tokens -= 1.0;
            ofPlayer.tokens -= 1.0;
            return true;
        }
    }
    ++m_refusedSinceLog;
    // A negative m_lastLogMs means nothing was logged yet, so the first refusal is logged at once.
    if (m_lastLogMs < 0 || nowMs - m_lastLogMs >= kLogIntervalMs) {
        in_addr address{peerAddress};
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, text, sizeof text);
        srv::logWarning("refused: gift asks over the rate, %ld since the last such line (the last from %s, "
                        "player %d/%d, over the %s's rate)",
                        m_refusedSinceLog, text, arg0, arg1, peerHas ? "player" : "address");
        m_refusedSinceLog = 0;
        m_lastLogMs = nowMs;
    }
    return false;
}

} // namespace rankd
