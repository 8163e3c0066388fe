// Analytics and the platform's screens: the portable bridge's calls that only forward.
#include "common/Bridge.h"
#include "common/BridgePlatform.h"
#include "engine/Logger.hpp"

#include <algorithm>
#include <climits>

namespace zelmora::common {
namespace {

// A null pointer becomes an empty text, because building a std::string from null is undefined
// behaviour. The forwarders below pass their pointers through here, so their callers may hand in
// null.
std::string text(const char* value) {
    return value != nullptr ? std::string(value) : std::string();
}

// Durations travel as 32-bit ints; a longer one is clamped rather than wrapped into a negative time.
int toInt32(long value) {
    // Where long has 64 bits, 3000000000 ms becomes 2147483647, while a bare cast would give
    // -1294967296. Where long has 32 bits the clamp changes nothing.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

} // namespace

void onEvent(const char* id) {
    bridgePlatform().onEvent(text(id));
}

void onEvent(const char* id, const char* label) {
    bridgePlatform().onEvent(text(id), text(label));
}

void onEvent(const char* id, int n) {
    // A literal 0 as the second argument selects this overload, as an exact match for int, while
    // nullptr selects the one with a label.
    bridgePlatform().onEvent(text(id), n);
}

void onEvent(const char* id, const char* label, int n) {
    bridgePlatform().onEvent(text(id), text(label), n);
}

void onEventDuration(const char* id, long ms) {
    bridgePlatform().onEventDuration(text(id), toInt32(ms));
}

void onEventDuration(const char* id, const char* label, long ms) {
    bridgePlatform().onEventDuration(text(id), text(label), toInt32(ms));
}

void onPageStart(const char* page) {
    bridgePlatform().onPageStart(text(page));
}

void onPageEnd(const char* page) {
    bridgePlatform().onPageEnd(text(page));
}

void onLevelStart(const char* level) {
    bridgePlatform().onLevelStart(text(level));
}

void onLevelFail(const char* level) {
    bridgePlatform().onLevelFail(text(level));
}

void onLevelFinish(const char* level) {
    bridgePlatform().onLevelFinish(text(level));
}

void onBuyItem(const char* item, int number, double price) {
    // Number and price are handed on unchecked, zero and negative values included.
    bridgePlatform().onBuyItem(text(item), number, price);
}

void showToast(const char* value) {
    // One converted copy serves both the log line and the platform, so "%s" is not given a null
    // pointer.
    const std::string hint = text(value);
    engine::logInfo("showHint=%s", hint.c_str());
    bridgePlatform().showHint(hint);
}

void showDialog(const char* title, const char* value) {
    bridgePlatform().showDialog(text(title), text(value));
}

void showFeedback() {
    bridgePlatform().showFeedback();
}

void showComment() {
    bridgePlatform().showComment();
}

void showExitGame() {
    bridgePlatform().showExitGame();
}

void openUrl(const char* url) {
    bridgePlatform().openUrl(text(url));
}

} // namespace zelmora::common
