// The Java layer's side of the bridge: static Java methods called through JNI. Each call looks its
// method up, logs "jni:... true" (found) or "jni:... false" (missing, then nothing happens), passes null
// texts as empty ones and releases what it made. Main thread (any attached or attachable thread works).
#pragma once

#include "engine/Geometry.hpp"

#include <optional>
#include <string>

namespace engine {
class Node;
class Object;
} // namespace engine

namespace zelmora::common::android {

inline constexpr const char* kBaseActivityHelperClass = "com/zelmora/common/BaseActivityHelper";
inline constexpr const char* kUserAppClass = "com/zelmora/common/UserApp";
inline constexpr const char* kCommonUtilClass = "com/zelmora/common/utils/CommonUtil";
inline constexpr const char* kAdsManagerClass = "com/zelmora/ad/AdsManager";
inline constexpr const char* kDefaultMainActivityClass = "com/zelmora/game/AppActivity";

// The app's main activity class, whose static methods start the game and show toasts, dialogs and the
// feedback, rating and exit screens. A setting of the Java layer; kDefaultMainActivityClass until set.
void setMainActivityClass(const std::string& classPath);
std::string mainActivityClass();

// "initGame" of the main activity; true when it was found and called.
bool initApp();

void onEvent(const char* id);
void onEvent(const char* id, const char* label);
void onEvent(const char* id, int n);
void onEvent(const char* id, const char* label, int n);
void onEventDuration(const char* id, int ms);
void onEventDuration(const char* id, const char* label, int ms);
void onPageStart(const char* page);
void onPageEnd(const char* page);
void onLevelStart(const char* level);
void onLevelFail(const char* level);
void onLevelFinish(const char* level);
void onBuyItem(const char* item, int number, double price);

// Texts returned by Java; nullopt when the method is missing, throws or returns null.
std::optional<std::string> getOnlineConfigParams(const char* key);
std::optional<std::string> getAppPkgName();
std::optional<std::string> getAppVersion();
std::optional<std::string> getAppChannel();
// Empty when not available.
std::string getDevId();
std::string getAppVerType();
// CommonUtil.createGUID(); nullopt when the call is not available.
std::optional<std::string> createGUID();

void showHint(const char* text);
void showDialog(const char* title, const char* text);
void showFeedback();
void showComment();
void showExitGame();
void openUrl(const char* url);

// The publisher's logo as a button ("PubLogo.png" scaled to fit `size`, keeping its proportions) in a new
// menu added to `parent`; null (nothing added) when the picture is not among the resources.
engine::Node* createPubLogo(engine::Node* parent, const engine::Point& position, const engine::Size& size,
                            int zOrder, const engine::Point& anchor);
// The logo's click: the Java layer opens the publisher's page.
void logClickCallback(engine::Object* sender);

} // namespace zelmora::common::android
