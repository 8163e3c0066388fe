#pragma once

// A seeded stream of random ranking requests, as the game and stray clients would send them: new
// players (some on a device that has one already), names good and bad, submissions to tables of both
// orders with many equal values, repeated tabs and bad tabs, every kind of query with good and bad
// bounds, gifts and chapters, and heads that are not the player's. Each request is a whole message
// (header and body, not yet sealed); the stream learns the user ids from the replies it is fed.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace rankd::testing {

class CommandStream {
public:
    // Gift serials and chapters the stream asks about; an operator adds them before the stream starts.
    static constexpr const char* kGiftSerials[] = {"GIFT-A", "GIFT-B", "GIFT-C", "GIFT-D"};
    static constexpr int32_t kChapterSet = 3;
    static constexpr int32_t kChapters[] = {1002003, 1002004, 2000001};

    explicit CommandStream(uint32_t seed) : m_random(seed) {}

    std::vector<char> next();
    // The reply to the request next() gave last, so that a new player's id is known.
    void replied(const std::vector<uint8_t>& reply);

private:
    struct Player {
        std::string deviceId;
        int32_t userId = 0;
    };

    int pick(int count) { return static_cast<int>(m_random() % static_cast<uint32_t>(count)); }
    bool chance(int percent) { return pick(100) < percent; }
    std::string tabKey();
    std::string name();
    template <typename Param> void fillHead(Param& param);

    std::mt19937 m_random;
    std::vector<Player> m_players;
    std::string m_pendingDevice; // the device of a CreateUser awaiting its reply
};

} // namespace rankd::testing
