#pragma once

// The request decoding under arbitrary bytes: a server (handler, service and an in-memory store seeded
// with a player, a ranking and a gift, so that well-formed requests reach every path) and one check per
// input. Used by the bounded randomised test and by the libFuzzer target.

#include "rankd/RankRequestHandler.h"
#include "rankd/RankService.h"
#include "rankd/SqliteStore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rankd::testing {

class RequestFuzzer {
public:
    RequestFuzzer();

    // Hands one deciphered message to the server. Empty when the server behaved: it refused with a
    // reason, or answered with a reply to the same command whose header announces its exact length.
    // Otherwise what was wrong.
    std::string feed(const uint8_t* data, size_t size);

    // One well-formed message per command, to mutate.
    const std::vector<std::vector<uint8_t>>& samples() const { return m_samples; }
    // How many inputs were answered rather than refused: shows the inputs reach past the header checks.
    int answered() const { return m_answered; }

private:
    std::unique_ptr<SqliteStore> m_store;
    std::unique_ptr<RankService> m_service;
    std::unique_ptr<RankRequestHandler> m_handler;
    std::vector<std::vector<uint8_t>> m_samples;
    int m_answered = 0;
};

} // namespace rankd::testing
