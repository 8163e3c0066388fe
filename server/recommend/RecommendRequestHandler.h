#pragma once

// DESIGN: the protocol layer between the shared event loop (srv::Server, which carries one
// exchange per connection for this service too) and the app store. It deciphers a request frame,
// recognises its head, decodes the open-state or app-list request with the network library's codecs,
// asks the store and encodes the answer, sealed as one frame. A request that does not decode (wrong
// key, unknown command, wrong size) is refused: the connection closes unanswered.
//
// The store is read on every request, so that operator commands take effect at once; when it holds no
// app, the built-in sample apps are listed instead, so that a fresh service has something to show.

#include "recommend/AppStore.h"
#include "srv/CipheredRequestHandler.h"
#include "srv/ServiceMetrics.h"

#include <cstdint>
#include <vector>

namespace recommendd {

class RecommendRequestHandler final : public srv::CipheredRequestHandler {
public:
    // metrics: counts every request (open_state, app_list or unknown; 0 or refused) when given.
    RecommendRequestHandler(AppStore& store, uint32_t cipherKey, bool defaultOpen,
                            std::vector<netlib::RecommendedApp> sampleApps,
                            srv::ServiceMetrics* metrics = nullptr)
        : CipheredRequestHandler(cipherKey), m_store(store), m_defaultOpen(defaultOpen),
          m_sampleApps(std::move(sampleApps)), m_metrics(metrics) {}

    // The answer to one deciphered message, unsealed; false with `why` when refused.
    bool answer(const uint8_t* message, size_t length, std::vector<char>& reply, std::string& why) override;

private:
    bool answerMessage(int command, const uint8_t* message, size_t length, std::vector<char>& reply,
                       std::string& why);

    AppStore& m_store;
    bool m_defaultOpen;
    std::vector<netlib::RecommendedApp> m_sampleApps;
    srv::ServiceMetrics* m_metrics;
};

} // namespace recommendd
