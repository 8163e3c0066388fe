// Sharing the game through the platform's sharing kit (common/BridgePlatform.h). The kit answers through
// the callback; a state of kShareSucceeded is a share that happened. Main thread.
#pragma once

#include "common/BridgePlatform.h"
#include "engine/Geometry.hpp"

#include <string>

namespace zelmora::common {

// The app's share picture: "/data/data/<package>/files/app_show.png".
std::string appSharePicture();

// An app share with its link ("url" only when the online value "ShareUrl" exists) through the kit's menu
// of all platforms. The position is accepted for the callers' sake; the menu has its own anchor.
void shareApp(const char* title, const char* content, const char* image, ShareCallback callback,
              engine::Point position);
// The same with the app's share picture.
void shareApp(const char* title, const char* content, ShareCallback callback, engine::Point position);
// A picture share (no link) through the menu.
void shareImage(const char* title, const char* content, const char* image, ShareCallback callback,
                engine::Point position);
// An app share with the app's share picture straight to one platform of the kit, without a menu.
void shareAppByPlat(const char* title, const char* content, int platform, ShareCallback callback);

} // namespace zelmora::common
