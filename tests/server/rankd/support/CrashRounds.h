#pragma once

// The proof that an answered change survives the server's sudden death, from outside: client threads
// write to the real server process (rising values for players of their own, and new players), the
// process is killed with SIGKILL while they do, started again on the same database, and everything it
// had answered as kept is looked for; then the next round. Shared by the brief test and the long
// measurement.

#include "support/ServerProcess.h"

#include <chrono>
#include <string>
#include <vector>

namespace rankd::testing {

struct CrashRoundsOptions {
    int rounds = 3;
    int writers = 8;          // client threads
    int playersPerWriter = 4; // each writer's own players, so that a stored value tells which write won
    std::chrono::milliseconds load{300}; // how long the writers write before the kill, on average
    unsigned seed = 1;                   // draws the moment of each kill
};

struct CrashRoundsResult {
    int rounds = 0;                 // rounds done: killed, restarted, checked
    long acknowledged = 0;          // writes answered as kept, all rounds
    long registered = 0;            // new players answered with an id, all rounds
    long missing = 0;               // of those, not found after the restart
    std::vector<std::string> found; // what was wrong, the first few
    double seconds = 0;             // the whole run
};

// The server must be running; it is left running after the last round.
CrashRoundsResult runCrashRounds(ServerProcess& server, const CrashRoundsOptions& options);

} // namespace rankd::testing
