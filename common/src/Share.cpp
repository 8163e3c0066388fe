/*
 * Packs the caller's texts into a string map and hands it to the platform bridge, which gets the
 * callback too. App shares go through one builder that adds the configured link, whether they open
 * the menu or go straight to one platform. Image shares build their own map, with another type and
 * no link.
 */
#include "common/Share.h"

#include "common/Bridge.h"
#include "engine/Logger.hpp"

namespace zelmora::common {
namespace {

// The kit's menu always opens at this point with this arrow, whatever the caller's position.
constexpr float kMenuAnchor = 100.f;
constexpr int kMenuArrowDirection = 4;

// Constructing a std::string from a null pointer is undefined, so null becomes empty text here.
std::string text(const char* value) {
    return value != nullptr ? value : "";
}

// `line` goes only to the log and tells the callers apart.
ShareContent appShareContent(const char* title, const char* content, const char* image, int line) {
    const char* shareUrl = getOnlineConfigParams("ShareUrl");
    engine::logInfo("sharelink=%s %s %d \n", shareUrl != nullptr ? shareUrl : "(null)", "BaseHelper", line);
    ShareContent share{
        {"title", text(title)}, {"content", text(content)}, {"image", text(image)}, {"type", "2"}};
    // Without a configured link the map has no "url" entry at all, rather than an empty one.
    if (shareUrl != nullptr) {
        share["url"] = shareUrl;
    }
    return share;
}

} // namespace

std::string appSharePicture() {
    return "/data/data/" + text(getAppPkgName()) + "/files/app_show.png";
}

void shareApp(const char* title, const char* content, const char* image, ShareCallback callback,
              engine::Point /*position*/) {
    bridgePlatform().showShareMenu(appShareContent(title, content, image, 442), kMenuAnchor, kMenuAnchor,
                                   kMenuArrowDirection, callback);
}

void shareApp(const char* title, const char* content, ShareCallback callback, engine::Point position) {
    // The temporary path lives until this call returns, by which time its text has been copied
    // into the map.
    shareApp(title, content, appSharePicture().c_str(), std::move(callback), position);
}

void shareImage(const char* title, const char* content, const char* image, ShareCallback callback,
                engine::Point /*position*/) {
    const ShareContent share{
        {"title", text(title)}, {"content", text(content)}, {"image", text(image)}, {"type", "1"}};
    bridgePlatform().showShareMenu(share, kMenuAnchor, kMenuAnchor, kMenuArrowDirection, callback);
}

void shareAppByPlat(const char* title, const char* content, int platform, ShareCallback callback) {
    bridgePlatform().shareToPlatform(
        platform, appShareContent(title, content, appSharePicture().c_str(), 579), callback);
}

} // namespace zelmora::common
