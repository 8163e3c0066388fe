#include "promo/IconRequests.h"

#include "engine/Director.hpp"
#include "engine/HttpClient.hpp"

#include <cstring>
#include <memory>

namespace {

int& inFlight() {
    static int count = 0;
    return count;
}

} // namespace

void requestIcon(const app_info& app, engine::HttpRequest::Callback onAnswer) {
    engine::HttpClient* client = engine::Director::getInstance()->getHttpClient();
    if (client == nullptr) {
        return;
    }
    auto record = std::make_shared<app_info>(app);
    // Counted while the request's callback exists: an answer the client drops (it went away first) still
    // ends the count when the request goes.
    ++inFlight();
    std::shared_ptr<void> pending(nullptr, [](void*) { --inFlight(); });
    auto* request = engine::HttpRequest::create();
    request->setUrl(std::string(app.PicUrl, strnlen(app.PicUrl, sizeof app.PicUrl)));
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setTag(std::string(app.AppName, strnlen(app.AppName, sizeof app.AppName)));
    // The record lives as long as the request's callback, which is kept until the answer is delivered.
    request->setUserData(record.get());
    request->setResponseCallback([record, pending, onAnswer = std::move(onAnswer)](
                                     engine::HttpClient* from, engine::HttpResponse* response) mutable {
        pending.reset();
        if (onAnswer) {
            onAnswer(from, response);
        }
    });
    client->send(request);
}

int iconRequestsInFlight() {
    return inFlight();
}
