/*
 * Creates autoreleased requests and responses, passes responses to the request's callback on the
 * main thread, and implements a client that holds requests until its caller answers them. A sent
 * request waits in m_pending until respond(), fail() or respondAt() picks it; answer() then builds
 * the response and gives it to deliver().
 */
#include "engine/Director.hpp"
#include "engine/HttpClient.hpp"
#include "engine/HttpRequest.hpp"
#include "engine/HttpResponse.hpp"
#include "engine/Logger.hpp"
#include "engine/RecordingHttpClient.hpp"

namespace engine {

HttpRequest* HttpRequest::create() {
    auto* request = new (std::nothrow) HttpRequest();
    return autoreleaseIfOk(request, request != nullptr);
}

HttpResponse* HttpResponse::create(HttpRequest* request) {
    auto* response = new (std::nothrow) HttpResponse(request);
    return autoreleaseIfOk(response, response != nullptr);
}

// Takes over one reference to the response, which the caller must have retained: it keeps the
// response alive until the queued function has run, and that function releases it.
void HttpClient::deliver(HttpResponse* response) {
    if (response == nullptr)
        return;
    Director::getInstance()->performFunctionInMainThread([response] {
        HttpRequest* request = response->getHttpRequest();
        if (request != nullptr && request->getResponseCallback())
            request->getResponseCallback()(Director::getInstance()->getHttpClient(), response);
        response->release();
    });
}

void RecordingHttpClient::send(HttpRequest* request) {
    if (request == nullptr) {
        logError("RecordingHttpClient: send without a request");
        return;
    }
    m_pending.emplace_back(request);
    m_sentUrls.push_back(request->getUrl());
}

// Answers the oldest pending request with this tag, so requests sharing a tag are answered in the
// order sent. Returns false when none matches.
bool RecordingHttpClient::respond(const std::string& tag, long responseCode, const std::string& body) {
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i]->getTag() == tag)
            return answer(i, true, responseCode, body, {});
    }
    return false;
}

bool RecordingHttpClient::fail(const std::string& tag, const std::string& error) {
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i]->getTag() == tag)
            return answer(i, false, 0, {}, error);
    }
    return false;
}

// Indexes count only unanswered requests: after index 0 is answered, the former index 1 becomes 0.
bool RecordingHttpClient::respondAt(std::size_t index, long responseCode, const std::string& body) {
    return index < m_pending.size() && answer(index, true, responseCode, body, {});
}

bool RecordingHttpClient::answer(std::size_t index, bool transportOk, long code, const std::string& body,
                                 const std::string& error) {
    // Taken before the erase, so the request outlives its queue entry while the response is built.
    RefPtr<HttpRequest> request = m_pending[index];
    m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(index));
    HttpResponse* response = HttpResponse::create(request.get());
    response->retain(); // handed to deliver()
    // A 302 counts as success; a 404 fails with "HTTP status 404" although the transport worked.
    const bool succeeded = transportOk && code > 0 && code < 400;
    response->setSucceed(succeeded);
    response->setResponseCode(code);
    response->setResponseData(std::vector<char>(body.begin(), body.end()));
    if (!transportOk)
        response->setErrorBuffer(error);
    else if (!succeeded)
        response->setErrorBuffer("HTTP status " + std::to_string(code));
    deliver(response);
    return true;
}

} // namespace engine
