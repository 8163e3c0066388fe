#pragma once

#include "engine/HttpRequest.hpp"
#include "engine/Object.hpp"
#include "engine/RefPtr.hpp"

#include <string>
#include <vector>

namespace engine {

/// The answer to an `HttpRequest`: success, the HTTP status, the body and, on failure, an error text.
class HttpResponse : public Object {
public:
    static HttpResponse* create(HttpRequest* request);

    /// The request it answers (its tag and user data are there).
    HttpRequest* getHttpRequest() const { return m_request.get(); }
    /// True when the transfer completed with a status below 400.
    bool isSucceed() const { return m_succeed; }
    long getResponseCode() const { return m_responseCode; }
    const std::vector<char>& getResponseData() const { return m_data; }
    /// What went wrong (transport error or status), empty on success.
    const std::string& getErrorBuffer() const { return m_error; }

    void setSucceed(bool succeed) { m_succeed = succeed; }
    void setResponseCode(long code) { m_responseCode = code; }
    void setResponseData(std::vector<char> data) { m_data = std::move(data); }
    void setErrorBuffer(const std::string& error) { m_error = error; }

private:
    explicit HttpResponse(HttpRequest* request) : m_request(request) {}

    RefPtr<HttpRequest> m_request;
    bool m_succeed = false;
    long m_responseCode = 0;
    std::vector<char> m_data;
    std::string m_error;
};

} // namespace engine
