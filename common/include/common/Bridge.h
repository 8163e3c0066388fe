// The game's portable interface to the app's platform side: analytics, online configuration, app
// information, toasts, dialogs, the feedback, rating and exit screens, URLs and the system language.
// Each call forwards to the installed platform (common/BridgePlatform.h). Main thread.
#pragma once

#include "common/DevId.h"
#include "engine/Geometry.hpp"

#include <string>

namespace engine {
class Node;
}

namespace zelmora::common {

// Starts the platform side once at start-up. On success counts the start ("user_playTimes" + 1); on
// failure shows the start-error toast in the system language and ends the engine's main loop.
// Returns 1 on success, 0 on failure.
int initApp();
// The share kit needs no set-up here.
void initSharePlatformConfig();
// How many times the game was started ("user_playTimes", 0 before the first start).
int getStartGameTimes();
// True exactly on the first start after installation (initApp counts the start before anyone asks).
bool isFirstStartGame();

// Analytics. A null text is sent as an empty one; counts and durations travel as 32-bit ints (a longer
// duration is clamped).
void onEvent(const char* id);
void onEvent(const char* id, const char* label);
void onEvent(const char* id, int n);
void onEvent(const char* id, const char* label, int n);
void onEventDuration(const char* id, long ms);
void onEventDuration(const char* id, const char* label, long ms);
void onPageStart(const char* page);
void onPageEnd(const char* page);
void onLevelStart(const char* level);
void onLevelFail(const char* level);
void onLevelFinish(const char* level);
// A purchase record for analytics only; nothing is paid.
void onBuyItem(const char* item, int number, double price);

// Online configuration and app information: null when not available. The texts stay valid for the rest
// of the process; callers never free them.
const char* getOnlineConfigParams(const char* key);
const char* getAppPkgName();
const char* getAppVersion();
const char* getAppChannel();
// The app's version-type text; empty when not available.
std::string getAppVerType();

// Logs "showHint=<text>", then shows a short toast (a null text shows an empty toast).
void showToast(const char* text);
void showDialog(const char* title, const char* text);
void showFeedback();
// The rating screen; the platform reports a visit back through the native call "after comment".
void showComment();
// How many rating visits the platform reported ("user_commentCount", 0 when none).
int getCommentCount();
void showExitGame();
void openUrl(const char* url);

// The current-language code (1 Chinese; every other value is not Chinese).
int getSystemLanguage();
// `zh` when the system language is Chinese, else `en`.
std::string& SelectLanguageBySystem(std::string& zh, std::string& en);
const char* SelectLanguageBySystem(const char* zh, const char* en);

// The design canvas, in points.
engine::Size getGameWinSize();
// The view's frame in device pixels; zero before a view exists.
engine::Size getScreenSize();
// Removes the node from its parent (with clean-up); nothing for null.
void nodeClearUp(engine::Node* node);

} // namespace zelmora::common
