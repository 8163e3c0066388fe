/*
 * Loads a server from several threads, crashes it at a random moment, restarts it and compares
 * what it holds with what each writer was told. A Writer belongs to one thread while a round runs
 * and to the calling thread after the joins, so it needs no lock; only the stop flag is shared.
 * Sent and acknowledged values carry over between rounds, while new registrations are checked once
 * and then dropped.
 */
#include "support/CrashRounds.h"

#include "support/RankClient.h"

#include <atomic>
#include <random>
#include <thread>

namespace rankd::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTable = "14_1_1_score";
constexpr size_t kMaxFound = 10;

// One writer's players and what became of its writes.
struct Writer {
    std::vector<Player> players;
    // Raised before the request goes out, so it also covers a write whose reply was lost in the
    // crash.
    std::vector<int32_t> sent;         // per player: the highest value sent, over all rounds
    std::vector<int32_t> acknowledged; // the highest answered as kept
    std::vector<Player> registered;    // new players answered with an id, this round
    long acknowledgedWrites = 0;
};

// Needs at least one player, as the index is taken modulo their number. Requests that fail during
// the crash are just not recorded, and the loop goes on until stop is set.
void write(unsigned short port, Writer& writer, int index, const std::atomic<bool>& stop) {
    RankClient client(port);
    for (unsigned n = 0; !stop; ++n) {
        if (n % 16 == 3) { // early in a round too, so that even a short one registers players
            Player player = client.create("crash-new-" + std::to_string(index) + "-" +
                                          std::to_string(writer.registered.size()) + "-" +
                                          std::to_string(writer.acknowledgedWrites));
            if (player.userId > 0)
                writer.registered.push_back(player);
            continue;
        }
        size_t p = n % writer.players.size();
        int32_t value = ++writer.sent[p];
        // A single 0 means that both the command and its one tab succeeded; a failed command gives
        // its own nonzero code instead.
        if (client.submit(writer.players[p], value) == std::vector<int>{0}) {
            writer.acknowledged[p] = value;
            ++writer.acknowledgedWrites;
        }
    }
}

void note(CrashRoundsResult& result, const std::string& what) {
    // Counts on past the cap, so missing can exceed the number of texts kept.
    ++result.missing;
    if (result.found.size() < kMaxFound)
        result.found.push_back(what);
}

// After a restart: every acknowledged value (or a later one sent) and every registered player is there.
void check(unsigned short port, std::vector<Writer>& writers, int round, CrashRoundsResult& result) {
    RankClient client(port);
    for (Writer& writer : writers) {
        for (size_t p = 0; p < writer.players.size(); ++p) {
            std::vector<SPointSearchRankResult> ranks;
            int code = client.userRank(writer.players[p], {kTable}, ranks);
            // Anything but one result with a positive value0 counts as 0, which passes only for a
            // player with no acknowledged value.
            int32_t value = code == 0 && ranks.size() == 1 && ranks[0].value0 > 0 ? ranks[0].value1 : 0;
            // With 7 acknowledged and 9 sent, 7, 8 and 9 pass, since an unanswered write may still
            // have been kept; 6 is a loss and 10 was never sent.
            if (value < writer.acknowledged[p] || value > writer.sent[p])
                note(result, "round " + std::to_string(round) + ": player " +
                                 std::to_string(writer.players[p].userId) + " holds " +
                                 std::to_string(value) + ", acknowledged " +
                                 std::to_string(writer.acknowledged[p]) + ", sent " +
                                 std::to_string(writer.sent[p]));
        }
        for (const Player& player : writer.registered) {
            std::vector<SPointSearchRankResult> ranks;
            if (client.userRank(player, {kTable}, ranks) != 0)
                note(result, "round " + std::to_string(round) + ": registered player " +
                                 std::to_string(player.userId) + " is unknown");
        }
        result.registered += static_cast<long>(writer.registered.size());
        writer.registered.clear();
    }
}

} // namespace

CrashRoundsResult runCrashRounds(ServerProcess& server, const CrashRoundsOptions& options) {
    CrashRoundsResult result;
    auto started = Clock::now();
    // Sized once, because the threads hold references into it.
    std::vector<Writer> writers(static_cast<size_t>(options.writers));
    {
        RankClient client(server.port());
        for (size_t w = 0; w < writers.size(); ++w) {
            for (int p = 0; p < options.playersPerWriter; ++p) {
                Player player = client.create("crash-" + std::to_string(w) + "-" + std::to_string(p));
                if (player.userId <= 0) {
                    note(result, "a player could not be made before the first round");
                    return result;
                }
                writers[w].players.push_back(player);
            }
            writers[w].sent.assign(writers[w].players.size(), 0);
            writers[w].acknowledged.assign(writers[w].players.size(), 0);
        }
    }
    std::mt19937 random(options.seed);
    const auto load = options.load.count();
    // With a load of 300 ms the kill comes after a wait of 150 to 450 ms.
    std::uniform_int_distribution<long> killAfterMs(load / 2, load + load / 2);
    for (int round = 1; round <= options.rounds; ++round) {
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        // The port is read anew each round, because the restarted server may listen on another
        // one.
        for (size_t w = 0; w < writers.size(); ++w)
            threads.emplace_back(write, server.port(), std::ref(writers[w]), static_cast<int>(w),
                                 std::cref(stop));
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
        // The crash comes before stop, or the writers could fall quiet first and no write would be
        // under way. The joins come before the restart, so that no writer reaches the new process
        // and check() has the records to itself.
        server.crash();
        stop = true;
        for (std::thread& thread : threads)
            thread.join();
        if (!server.start()) {
            note(result, "round " + std::to_string(round) + ": the server did not start again");
            // rounds stays at the last round that was checked, and the totals below are still
            // filled in.
            break;
        }
        check(server.port(), writers, round, result);
        result.rounds = round;
    }
    for (const Writer& writer : writers)
        result.acknowledged += writer.acknowledgedWrites;
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return result;
}

} // namespace rankd::testing
