// What the platform side's calls into native code do. The platform layer receives those calls (on the
// Android side the four native methods of the Java class com.zelmora.game.UserGameHelper) but knows
// nothing of the game, so the game installs the work here at start-up.
#pragma once

#include <functional>
#include <thread>

namespace zelmora::common {

// Each hook is optional; a missing one makes its call do nothing (the gold total reads 0). The platform
// runs changeUserGold, shareApp and afterComment on the main thread; totalUserGold is answered on the
// calling thread.
struct NativeCallHooks {
    // Adds `delta` to the in-memory gold counter (nothing is stored here).
    std::function<void(int delta)> changeUserGold;
    // The in-memory gold counter.
    std::function<int()> totalUserGold;
    // Starts sharing the game.
    std::function<void()> shareApp;
    // The player went to rate the app.
    std::function<void()> afterComment;
};

// Installs the hooks. Call it on the main thread: that thread becomes the one the platform hands work to.
void setNativeCallHooks(NativeCallHooks hooks);
// The installed hooks (a copy; thread-safe).
NativeCallHooks nativeCallHooks();
// The thread that installed the hooks (the main thread); a default id before any were installed.
std::thread::id nativeCallMainThread();

} // namespace zelmora::common
