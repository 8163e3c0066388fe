#include "platform/android/UserGameHelper.h"

#include "common/BridgeNativeCalls.h"
#include "engine/Director.hpp"

#include <atomic>
#include <functional>
#include <thread>

namespace {

using zelmora::common::nativeCallHooks;

// Gold changes made on another thread that the main thread has not applied yet. The total answers with
// them so that a change followed by a question on the Java side sees its own change.
std::atomic<int> g_pendingGold{0};

bool onMainThread() {
    return std::this_thread::get_id() == zelmora::common::nativeCallMainThread();
}

// The game's state belongs to the main thread; work from any other waits for the next frame.
void runOnMainThread(std::function<void()> work) {
    if (onMainThread()) {
        work();
    } else {
        engine::Director::getInstance()->performFunctionInMainThread(std::move(work));
    }
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_zelmora_game_UserGameHelper_nativeChangeUserGold(JNIEnv* /*env*/,
                                                                                 jclass /*helper*/,
                                                                                 jint delta) {
    const int change = delta;
    if (onMainThread()) {
        if (auto hook = nativeCallHooks().changeUserGold) {
            hook(change);
        }
        return 0;
    }
    g_pendingGold += change;
    runOnMainThread([change] {
        if (auto hook = nativeCallHooks().changeUserGold) {
            hook(change);
        }
        g_pendingGold -= change;
    });
    return 0;
}

JNIEXPORT jint JNICALL Java_com_zelmora_game_UserGameHelper_nativeGetTotalUserGold(JNIEnv* /*env*/,
                                                                                   jclass /*helper*/) {
    // Off the main thread this reads the counter without a lock, as the Java layer has always done; the
    // changes themselves never race, they are all applied on the main thread.
    const auto hook = nativeCallHooks().totalUserGold;
    return (hook ? hook() : 0) + g_pendingGold.load();
}

JNIEXPORT void JNICALL Java_com_zelmora_game_UserGameHelper_nativeShareApp(JNIEnv* /*env*/,
                                                                           jclass /*helper*/) {
    runOnMainThread([] {
        if (auto hook = nativeCallHooks().shareApp) {
            hook();
        }
    });
}

JNIEXPORT void JNICALL Java_com_zelmora_game_UserGameHelper_nativeAfterComment(JNIEnv* /*env*/,
                                                                               jclass /*helper*/) {
    runOnMainThread([] {
        if (auto hook = nativeCallHooks().afterComment) {
            hook();
        }
    });
}
}
