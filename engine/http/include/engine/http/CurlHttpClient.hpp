#pragma once

#include "engine/HttpClient.hpp"
#include "engine/RefPtr.hpp"
#include "engine/http/HttpWorker.hpp"

#include <map>
#include <memory>

namespace engine::http {

// The director's HTTP client on the desktop: GETs run on an HttpWorker; each answer comes back through
// the director's main-thread queue, where the request's callback is read and called with a response that
// carries the request (tag, user data), the status, the body and the error text. Main thread only.
//
// A receiver that goes away before its answer clears the request's callback (or drops the request's
// user data it would look at): the callback is read only when the answer is delivered, and an empty one
// is skipped. Answers still on their way when the client is destroyed are dropped with it.
class CurlHttpClient : public HttpClient {
public:
    explicit CurlHttpClient(HttpSettings settings = {});
    ~CurlHttpClient() override;

    void send(HttpRequest* request) override;
    void setTimeoutForConnect(int seconds) override;
    void setTimeoutForRead(int seconds) override;

    // Requests sent and not delivered yet.
    std::size_t getPendingCount() const { return m_pending.size(); }
    HttpSettings getSettings() const { return m_worker.getSettings(); }

private:
    void complete(std::uint64_t id, HttpResult result);

    std::map<std::uint64_t, RefPtr<HttpRequest>> m_pending; // main thread
    std::uint64_t m_nextId = 0;
    std::shared_ptr<bool> m_alive; // read on the main thread by queued deliveries
    HttpWorker m_worker;           // last: joined before the rest goes
};

} // namespace engine::http
