/*
 * Holds each sent request in a map under a fresh id and uses that id to match the worker's answer
 * to it. Control passes from send to the worker's thread, then through the director's queue to
 * complete, which builds the response.
 */
#include "engine/http/CurlHttpClient.hpp"

#include "engine/Director.hpp"
#include "engine/HttpResponse.hpp"
#include "engine/Logger.hpp"

namespace engine::http {

CurlHttpClient::CurlHttpClient(HttpSettings settings)
    : m_alive(std::make_shared<bool>(true)), m_worker(settings) {
    // The base versions are called, not the overrides, which would write rounded seconds back to
    // the worker: 1500 ms goes to the base as 1 while the worker keeps 1500.
    HttpClient::setTimeoutForConnect(static_cast<int>(settings.connectTimeoutMs / 1000));
    HttpClient::setTimeoutForRead(static_cast<int>(settings.totalTimeoutMs / 1000));
}

CurlHttpClient::~CurlHttpClient() {
    *m_alive = false;
}

void CurlHttpClient::setTimeoutForConnect(int seconds) {
    HttpClient::setTimeoutForConnect(seconds);
    HttpSettings settings = m_worker.getSettings();
    // Zero or less becomes 1000 ms, as libcurl reads a zero connect timeout as its own default.
    settings.connectTimeoutMs = std::max(1, seconds) * 1000L;
    m_worker.setSettings(settings);
}

void CurlHttpClient::setTimeoutForRead(int seconds) {
    HttpClient::setTimeoutForRead(seconds);
    HttpSettings settings = m_worker.getSettings();
    settings.totalTimeoutMs = std::max(1, seconds) * 1000L;
    m_worker.setSettings(settings);
}

void CurlHttpClient::send(HttpRequest* request) {
    if (request == nullptr) {
        logError("CurlHttpClient: send without a request");
        return;
    }
    const std::uint64_t id = ++m_nextId;
    m_pending.emplace(id, RefPtr<HttpRequest>(request));
    std::weak_ptr<bool> alive = m_alive;
    m_worker.get(request->getUrl(), [this, id, alive](HttpResult result) {
        // Worker thread: only hand the result over; everything else happens on the main thread.
        Director::getInstance()->performFunctionInMainThread(
            [this, id, alive, result = std::move(result)]() mutable {
                // The flag is tested before this is touched; destructor and delivery share the
                // main thread, so it cannot change in between.
                const auto flag = alive.lock();
                if (flag && *flag) {
                    complete(id, std::move(result));
                }
            });
    });
}

void CurlHttpClient::complete(std::uint64_t id, HttpResult result) {
    auto it = m_pending.find(id);
    if (it == m_pending.end()) {
        return;
    }
    // Taken out of the map before the callback runs, so the callback may send again; this
    // reference keeps the request alive until it returns.
    RefPtr<HttpRequest> request = std::move(it->second);
    m_pending.erase(it);
    if (!result.succeeded) {
        logWarning("CurlHttpClient: GET %s failed: %s", request->getUrl().c_str(), result.error.c_str());
    }
    const HttpRequest::Callback callback = request->getResponseCallback();
    if (!callback) {
        return;
    }
    RefPtr<HttpResponse> response(HttpResponse::create(request.get()));
    response->setSucceed(result.succeeded);
    response->setResponseCode(result.responseCode);
    response->setResponseData(std::move(result.body));
    response->setErrorBuffer(result.error);
    callback(this, response.get());
}

} // namespace engine::http
