// The more-games icons asked of the engine's HTTP client, and how many are still on their way (the
// scenario runner waits for none). Main thread.
#pragma once

#include "engine/HttpRequest.hpp"
#include "netlib/RecommendRecords.h"

// A GET of the app's icon address, tagged with its name; the answer carries a copy of the app's record
// as its user data and goes to onAnswer. Nothing is sent without an HTTP client.
void requestIcon(const app_info& app, engine::HttpRequest::Callback onAnswer);
// Icon requests sent and not answered yet.
int iconRequestsInFlight();
