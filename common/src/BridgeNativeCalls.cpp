#include "common/BridgeNativeCalls.h"

#include <mutex>

namespace zelmora::common {
namespace {

// The platform's calls arrive on its own threads while the game may install hooks: both go through here.
struct InstalledHooks {
    std::mutex mutex;
    NativeCallHooks hooks;      // guarded by mutex
    std::thread::id mainThread; // guarded by mutex
};

InstalledHooks& installed() {
    static InstalledHooks state;
    return state;
}

} // namespace

void setNativeCallHooks(NativeCallHooks hooks) {
    InstalledHooks& state = installed();
    std::lock_guard lock(state.mutex);
    state.hooks = std::move(hooks);
    state.mainThread = std::this_thread::get_id();
}

NativeCallHooks nativeCallHooks() {
    InstalledHooks& state = installed();
    std::lock_guard lock(state.mutex);
    return state.hooks;
}

std::thread::id nativeCallMainThread() {
    InstalledHooks& state = installed();
    std::lock_guard lock(state.mutex);
    return state.mainThread;
}

} // namespace zelmora::common
