#pragma once

#include "engine/HttpClient.hpp"
#include "engine/RefPtr.hpp"

#include <string>
#include <vector>

namespace engine {

/// The in-memory stand-in: keeps every request sent and answers only when a test says so. Answers are
/// delivered like a real client's: on the main thread at the next frame.
class RecordingHttpClient : public HttpClient {
public:
    void send(HttpRequest* request) override;

    /// Requests sent and not yet answered, in order.
    const std::vector<RefPtr<HttpRequest>>& getPendingRequests() const { return m_pending; }
    /// Every URL ever sent, in order.
    const std::vector<std::string>& getSentUrls() const { return m_sentUrls; }
    /// Answers the oldest pending request whose tag is `tag` with a status and body. False when none.
    bool respond(const std::string& tag, long responseCode, const std::string& body);
    /// Fails the oldest pending request with that tag (no status, `error` as the error text).
    bool fail(const std::string& tag, const std::string& error);
    /// Answers pending request `index` (0 = oldest).
    bool respondAt(std::size_t index, long responseCode, const std::string& body);

private:
    bool answer(std::size_t index, bool transportOk, long code, const std::string& body,
                const std::string& error);

    std::vector<RefPtr<HttpRequest>> m_pending;
    std::vector<std::string> m_sentUrls;
};

} // namespace engine
