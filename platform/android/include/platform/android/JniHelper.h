// The Java VM as the native side reaches it: the calling thread's environment (a native thread is
// attached on first use and detached when it ends), class lookups through the app's class loader,
// exceptions caught and cleared, and local references released by scope.
#pragma once

#include <jni.h>
#include <utility>

namespace zelmora::common::android {

// The process's VM, set once from the library's JNI_OnLoad (or by whoever created the VM). Thread-safe.
void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

// The calling thread's environment; null (logged) without a VM or when attaching fails. A thread the VM
// did not know is attached as "zelmora-native" and detached when the thread ends.
JNIEnv* getEnv();

// On Android a natively created thread sees only the system's classes; the app's are found through the
// class loader of one of its classes, taken here once (from a Java thread, e.g. in JNI_OnLoad).
// Without it (or after null), lookups use the calling thread's class loader.
void setAppClassLoader(JNIEnv* env, jclass appClass);

// A local reference to the class ("com/zelmora/common/UserApp"), or null when it cannot be found (the
// exception is cleared).
jclass findClass(JNIEnv* env, const char* classPath);

// True when an exception is pending; it is then logged with `where` and cleared.
bool catchException(JNIEnv* env, const char* where);

// Deletes a local reference when the scope ends.
template <class T> class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : m_env(env), m_ref(ref) {}
    LocalRef(LocalRef&& other) noexcept : m_env(other.m_env), m_ref(std::exchange(other.m_ref, nullptr)) {}
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef& operator=(LocalRef&&) = delete;
    ~LocalRef() {
        if (m_ref != nullptr) {
            m_env->DeleteLocalRef(m_ref);
        }
    }
    T get() const { return m_ref; }

private:
    JNIEnv* m_env;
    T m_ref;
};

} // namespace zelmora::common::android
