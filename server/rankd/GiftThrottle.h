#pragma once

// DESIGN: how often gifts may be asked for. A gift serial is whatever an operator chose, and a stranger
// who guesses one can spend it, so guessing must be slow: every gift request and confirmation takes a
// token from its peer address's bucket and from its player's (the pair of numbers the client sends
// with it), each holding kBurst tokens and regaining one every kRefillMs. The game itself never asks
// for gifts; a client that does asks for one at a time. Refusals are counted and logged at most once
// every kLogIntervalMs, so that a flood of guesses cannot fill the log either.
//
// Buckets that are full again carry nothing and are dropped once there are many; a player's bucket is
// only reached through its peer's, so the peers' allowance bounds how many there can be.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace rankd {

class GiftThrottle {
public:
    static constexpr int kDefaultAsksPerMinute = 10;
    static constexpr int64_t kLogIntervalMs = 10000;

    explicit GiftThrottle(int asksPerMinute = kDefaultAsksPerMinute) : m_burst(asksPerMinute) {}

    // True when the ask may go ahead (and takes the tokens); false, counted and logged, when not.
    bool allow(uint32_t peerAddress, int32_t arg0, int32_t arg1, int64_t nowMs);

private:
    struct Bucket {
        double tokens = 0;
        int64_t updatedMs = 0;
    };
    using Buckets = std::unordered_map<uint64_t, Bucket>;

    double refilled(const Bucket& bucket, int64_t nowMs) const;
    // The key's bucket, with what it regained since it was last looked at.
    Bucket& refill(Buckets& buckets, uint64_t key, int64_t nowMs);
    void dropFull(Buckets& buckets, size_t& pruneAt, int64_t nowMs);

    // Past this many buckets, the full ones are dropped.
    static constexpr size_t kPruneAbove = 4096;

    double m_burst;
    Buckets m_peers;
    Buckets m_players;
    size_t m_peersPruneAt = kPruneAbove;
    size_t m_playersPruneAt = kPruneAbove;
    long m_refusedSinceLog = 0;
    int64_t m_lastLogMs = -1;
};

} // namespace rankd
