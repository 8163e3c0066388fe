/*
 * Turns plain C++ calls into calls of static Java methods for analytics events, app information
 * and screens. Each function describes its target in a JavaMethod, and callStaticVoid or
 * callStaticString does the lookup, the argument conversion and the exception handling. Events and
 * links go to one fixed helper class, most app information comes from another, and the game start,
 * hints, dialogs and similar screens use the activity class that setMainActivityClass can replace.
 * The functions returning void discard the outcome of the Java call.
 */
#include "platform/android/AndroidBridge.h"

#include "engine/Logger.hpp"
#include "platform/android/JniCall.h"

#include <mutex>

namespace zelmora::common::android {
namespace {

// Besides mapping null to empty, the std::string result selects the right toJava overload. A bare
// const char* would convert to bool in preference to std::string, and Java would receive a boolean
// where the signature promises a text.
std::string text(const char* value) {
    return value != nullptr ? std::string(value) : std::string();
}

std::mutex g_activityMutex;
// Read and written only through setMainActivityClass and mainActivityClass, which take the lock.
std::string g_mainActivity = kDefaultMainActivityClass; // guarded by g_activityMutex

// The class path must live as long as the lookup that uses it; a copy per call is cheap.
struct ActivityMethod {
    std::string classPath = mainActivityClass();
    // The result points into this object's classPath. In ActivityMethod().method(...) passed
    // straight to a call, the temporary lives until the whole expression ends, so the pointer
    // holds; a JavaMethod kept in a variable would outlive its text.
    JavaMethod method(const char* name, const char* signature, const char* log) const {
        return {classPath.c_str(), name, signature, log};
    }
};

// The class path is a constant here, so no object has to keep it alive as ActivityMethod does.
JavaMethod helper(const char* name, const char* signature, const char* log) {
    return {kBaseActivityHelperClass, name, signature, log};
}

JavaMethod userApp(const char* name, const char* signature, const char* log) {
    return {kUserAppClass, name, signature, log};
}

} // namespace

// Nothing is checked here: a wrong path shows up only when a later call cannot find its method.
// Calls already under way keep the copy they took.
void setMainActivityClass(const std::string& classPath) {
    std::lock_guard lock(g_activityMutex);
    g_mainActivity = classPath;
}

// Returns a copy made under the lock, so a concurrent setMainActivityClass cannot change the text
// while a caller reads it.
std::string mainActivityClass() {
    std::lock_guard lock(g_activityMutex);
    return g_mainActivity;
}

// The null log text means the lookup leaves no "true" or "false" line, so the result is what tells
// whether initGame was found and ran without an exception.
bool initApp() {
    return callStaticVoid(ActivityMethod().method("initGame", "()V", nullptr));
}

void onEvent(const char* id) {
    callStaticVoid(helper("onEvent", "(Ljava/lang/String;)V", "jni:onEvent(const char* event_id)"), text(id));
}

void onEvent(const char* id, const char* label) {
    callStaticVoid(helper("onEvent", "(Ljava/lang/String;Ljava/lang/String;)V",
                          "jni:onEvent(const char* event_id,const char* label)"),
                   text(id), text(label));
}

void onEvent(const char* id, int n) {
    callStaticVoid(helper("onEvent", "(Ljava/lang/String;I)V", "jni:onEvent(const char* event_id, int n)"),
                   text(id), n);
}

void onEvent(const char* id, const char* label, int n) {
    callStaticVoid(helper("onEvent", "(Ljava/lang/String;Ljava/lang/String;I)V",
                          "jni:onEvent(const char* event_id,const char* label, int n)"),
                   text(id), text(label), n);
}

void onEventDuration(const char* id, int ms) {
    callStaticVoid(helper("onEventDuration", "(Ljava/lang/String;I)V",
                          "jni:onEventDuration(const char* event_id, int n)"),
                   text(id), ms);
}

void onEventDuration(const char* id, const char* label, int ms) {
    callStaticVoid(helper("onEventDuration", "(Ljava/lang/String;Ljava/lang/String;I)V",
                          "jni:onEventDuration(const char* event_id,const char* label, int n)"),
                   text(id), text(label), ms);
}

void onPageStart(const char* page) {
    callStaticVoid(helper("onPageStart", "(Ljava/lang/String;)V", "jni:onPageStart(const char* page_id)"),
                   text(page));
}

void onPageEnd(const char* page) {
    callStaticVoid(helper("onPageEnd", "(Ljava/lang/String;)V", "jni:onPageEnd(const char* page_id)"),
                   text(page));
}

void onLevelStart(const char* level) {
    callStaticVoid(helper("onLevelStart", "(Ljava/lang/String;)V", "jni:onLevelStart(const char* level_id)"),
                   text(level));
}

void onLevelFail(const char* level) {
    callStaticVoid(helper("onLevelFail", "(Ljava/lang/String;)V", "jni:onLevelFail(const char* level_id)"),
                   text(level));
}

void onLevelFinish(const char* level) {
    callStaticVoid(
        helper("onLevelFinish", "(Ljava/lang/String;)V", "jni:onLevelFinish(const char* level_id)"),
        text(level));
}

// In the signature, ID is an int followed by a double, so number and price must keep this order.
void onBuyItem(const char* item, int number, double price) {
    callStaticVoid(helper("onBuyItem", "(Ljava/lang/String;ID)V",
                          "jni:onBuyItem(const char* item_id, int number, double price)"),
                   text(item), number, price);
}

std::optional<std::string> getOnlineConfigParams(const char* key) {
    const std::string name = text(key);
    std::optional<std::string> value =
        callStaticString(helper("getOnlineConfigParams", "(Ljava/lang/String;)Ljava/lang/String;",
                                "jni:getOnlineConfigParams(const char* key)"),
                         name);
    // A missing value is logged as empty text, but the caller still receives nullopt and can tell
    // it from a parameter that is really empty.
    engine::logInfo("%s=%s %s %d \n", name.c_str(), value ? value->c_str() : "", "BaseHelperAndroid", 343);
    return value;
}

// The nullptr fills the Context parameter of the signature; leaving it out would call Java with
// one argument too few.
std::optional<std::string> getAppPkgName() {
    return callStaticString(
        userApp("getAppPkgName", "(Landroid/content/Context;)Ljava/lang/String;", "jni:getAppPkgName()"),
        nullptr);
}

std::optional<std::string> getAppVersion() {
    return callStaticString(
        userApp("getVersionName", "(Landroid/content/Context;)Ljava/lang/String;", "jni:getAppVersion()"),
        nullptr);
}

std::optional<std::string> getAppChannel() {
    return callStaticString(
        userApp("getAppChannelStatic", "()Ljava/lang/String;", "jni:getAppChannelStatic()"));
}

// A missing method, an exception and a null from Java all become an empty text, so callers cannot
// tell them apart. The false matches the Z in the signature.
std::string getDevId() {
    return callStaticString(userApp("getDeviceId", "(Z)Ljava/lang/String;", "jni:getDeviceId()"), false)
        .value_or(std::string());
}

std::optional<std::string> createGUID() {
    return callStaticString(
        JavaMethod{kCommonUtilClass, "createGUID", "()Ljava/lang/String;", "jni:createGUID()"});
}

std::string getAppVerType() {
    return callStaticString(userApp("getAppVerType", "()Ljava/lang/String;", "jni:getAppVerType()"))
        .value_or(std::string());
}

// The activity class is read anew for each call, so a change through setMainActivityClass takes
// effect from the next hint on.
void showHint(const char* hint) {
    callStaticVoid(ActivityMethod().method("showHintStatic", "(Ljava/lang/String;)V", "jni:showHintStatic"),
                   text(hint));
}

void showDialog(const char* title, const char* message) {
    callStaticVoid(ActivityMethod().method("showDialogStatic", "(Ljava/lang/String;Ljava/lang/String;)V",
                                           "jni:showDialogStatic"),
                   text(title), text(message));
}

void showFeedback() {
    callStaticVoid(ActivityMethod().method("showFeedback", "()V", "jni:showFeedback()"));
}

void showComment() {
    callStaticVoid(ActivityMethod().method("showCommentForResult", "()V", "jni:showCommentForResult()"));
}

void showExitGame() {
    callStaticVoid(ActivityMethod().method("showExitGameStatic", "()V", "jni:showExitGameStatic()"));
}

// Goes through the fixed helper class, not the activity. The null Context comes first because the
// signature lists it before the url.
void openUrl(const char* url) {
    callStaticVoid(
        helper("gotoUrl", "(Landroid/content/Context;Ljava/lang/String;)V", "jni:gotoUrl(const char* url)"),
        nullptr, text(url));
}

} // namespace zelmora::common::android
