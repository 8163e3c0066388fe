#include "engine/PointerSet.hpp"

#include <cstddef>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <vector>

namespace engine::test {
namespace {

// Addresses as the block pool hands them out: a fixed step apart, as nodes of one size are.
std::vector<const char*> blockAddresses(const std::vector<char>& arena, std::size_t step) {
    std::vector<const char*> addresses;
    for (std::size_t offset = 0; offset + step <= arena.size(); offset += step)
        addresses.push_back(arena.data() + offset);
    return addresses;
}

TEST(PointerSet, AnswersAsAnOrderedSetThroughFillingDrainingAndClearing) {
    // Phases as a game sees them: a few nodes at a time, a whole scene leaving the stage (many in), the
    // scene dying (all out), and a reset. Null is an address like any other.
    struct Phase {
        const char* name;
        int operations;
        int insertPercent;
        bool clearAfter;
    };
    const Phase phases[] = {
        {"a few at a time", 4000, 50, false}, {"a scene leaves", 6000, 90, false},
        {"the scene dies", 8000, 10, false},  {"again, then a reset", 6000, 85, true},
        {"after the reset", 4000, 50, false},
    };
    const std::vector<char> arena(2000 * 48);
    for (std::size_t step : {std::size_t{16}, std::size_t{48}}) {
        std::vector<const char*> addresses = blockAddresses(arena, step);
        addresses.push_back(nullptr);
        std::mt19937 random(7);
        PointerSet<char> set;
        std::set<const char*> expected;
        for (const Phase& phase : phases) {
            SCOPED_TRACE(phase.name);
            std::uniform_int_distribution<std::size_t> pick(0, addresses.size() - 1);
            for (int i = 0; i < phase.operations; ++i) {
                const char* address = addresses[pick(random)];
                if (static_cast<int>(random() % 100) < phase.insertPercent)
                    ASSERT_EQ(set.insert(address), expected.insert(address).second) << "step " << step;
                else
                    ASSERT_EQ(set.erase(address), expected.erase(address) == 1) << "step " << step;
                const char* probe = addresses[pick(random)];
                ASSERT_EQ(set.contains(probe), expected.count(probe) == 1) << "step " << step;
            }
            for (const char* address : addresses)
                ASSERT_EQ(set.contains(address), expected.count(address) == 1) << "step " << step;
            ASSERT_EQ(set.empty(), expected.empty());
            if (phase.clearAfter) {
                set.clear();
                expected.clear();
                ASSERT_TRUE(set.empty());
            }
        }
    }
}

} // namespace
} // namespace engine::test
