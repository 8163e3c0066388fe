#pragma once

#include "engine/HttpRequest.hpp"
#include "engine/HttpResponse.hpp"

namespace engine {

/// Sends HTTP requests. The director holds the current one (`Director::getHttpClient()`): the core's
/// stand-in records requests and lets tests answer them (`RecordingHttpClient`); the backend uses
/// libcurl on a worker thread. Whatever the thread that finishes a request, its callback runs on the main
/// thread, at the start of a frame (through `deliver`).
class HttpClient {
public:
    virtual ~HttpClient() = default;

    /// Starts `request` (retained until its answer is delivered). Main thread.
    virtual void send(HttpRequest* request) = 0;
    /// Seconds allowed to connect / to receive.
    virtual void setTimeoutForConnect(int seconds) { m_connectTimeout = seconds; }
    int getTimeoutForConnect() const { return m_connectTimeout; }
    virtual void setTimeoutForRead(int seconds) { m_readTimeout = seconds; }
    int getTimeoutForRead() const { return m_readTimeout; }

protected:
    /// Thread-safe: queues the request's callback with `response` on the director's main-thread queue.
    /// Takes over one reference of `response` (pass a retained one, e.g. fresh from create + retain).
    void deliver(HttpResponse* response);

private:
    int m_connectTimeout = 30;
    int m_readTimeout = 60;
};

} // namespace engine
