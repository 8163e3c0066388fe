#pragma once

#include "engine/Object.hpp"

#include <functional>
#include <string>

namespace engine {

class HttpClient;
class HttpResponse;

/// One HTTP request: a GET of `url`, with a tag and an opaque user pointer handed back with the answer.
class HttpRequest : public Object {
public:
    enum class Type { Get };
    /// Called on the main thread; `response` is never null when delivered by a client.
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    static HttpRequest* create();

    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }
    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }
    /// Not owned; the request never looks at it.
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    void setResponseCallback(Callback callback) { m_callback = std::move(callback); }
    const Callback& getResponseCallback() const { return m_callback; }

private:
    HttpRequest() = default;

    std::string m_url;
    Type m_type = Type::Get;
    std::string m_tag;
    void* m_userData = nullptr;
    Callback m_callback;
};

} // namespace engine
