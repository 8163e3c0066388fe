/*
 * Gives native code a JNIEnv for the thread it runs on, finds Java classes and turns pending Java
 * exceptions into log lines. The VM has to be stored by setJavaVM before getEnv can succeed, and
 * setAppClassLoader has to run before findClass can find app classes on native threads. The VM
 * pointer is atomic, while the loader and its method ID change together under one mutex. The
 * lookups end in catchException, so a failed one leaves no exception pending.
 */
#include "platform/android/JniHelper.h"

#include "engine/Logger.hpp"

#include <atomic>
#include <mutex>
#include <string>

namespace zelmora::common::android {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// The app's class loader and its loadClass method; set once, read from any thread.
std::mutex g_loaderMutex;
jobject g_loader = nullptr;      // a global reference; guarded by g_loaderMutex
jmethodID g_loadClass = nullptr; // guarded by g_loaderMutex

// Detaches the thread at its end when this side attached it (a thread the VM started stays as it is).
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm != nullptr) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local AttachedThread t_attached;

} // namespace

void setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* getJavaVM() {
    return g_vm.load();
}

// A JNIEnv belongs to one thread, so it is asked for anew on each call and must not be handed to
// another thread. A detached thread is attached first.
JNIEnv* getEnv() {
    JavaVM* vm = g_vm.load();
    if (vm == nullptr) {
        engine::logError("jni: no Java VM has been set");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK) {
        return env;
    }
    if (state != JNI_EDETACHED) {
        engine::logError("jni: GetEnv failed (%d)", static_cast<int>(state));
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("zelmora-native"), nullptr};
#ifdef __ANDROID__
    const jint attached = vm->AttachCurrentThread(&env, &args);
#else
    const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
    if (attached != JNI_OK) {
        engine::logError("jni: cannot attach the thread to the Java VM (%d)", static_cast<int>(attached));
        return nullptr;
    }
    // Marks only threads attached here; a thread that already had an env returned earlier, and
    // detaching it at its end would pull it from under its owner.
    t_attached.vm = vm;
    return env;
}

void setAppClassLoader(JNIEnv* env, jclass appClass) {
    if (appClass == nullptr) {
        std::lock_guard lock(g_loaderMutex);
        if (g_loader != nullptr) {
            env->DeleteGlobalRef(g_loader);
        }
        g_loader = nullptr;
        g_loadClass = nullptr;
        return;
    }
    LocalRef<jclass> classClass(env, env->FindClass("java/lang/Class"));
    LocalRef<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
    if (catchException(env, "setAppClassLoader")) {
        return;
    }
    const jmethodID getClassLoader =
        env->GetMethodID(classClass.get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
    const jmethodID loadClass =
        env->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (catchException(env, "setAppClassLoader")) {
        return;
    }
    LocalRef<jobject> loader(env, env->CallObjectMethod(appClass, getClassLoader));
    // A null loader is what Java may report for a class of the boot loader; the loader stored
    // before, if there was one, then stays in use.
    if (catchException(env, "setAppClassLoader") || loader.get() == nullptr) {
        return;
    }
    std::lock_guard lock(g_loaderMutex);
    if (g_loader != nullptr) {
        env->DeleteGlobalRef(g_loader);
    }
    // The local reference does not outlast this call, so a global one keeps the loader alive for
    // other threads.
    g_loader = env->NewGlobalRef(loader.get());
    g_loadClass = loadClass;
}

// Returns a local reference that the caller has to release, or null with the exception logged and
// cleared.
jclass findClass(JNIEnv* env, const char* classPath) {
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        std::lock_guard lock(g_loaderMutex);
        loader = g_loader;
        loadClass = g_loadClass;
    }
    // Without a stored loader this uses JNI's own lookup, which on a thread attached from native
    // code sees only system classes.
    if (loader == nullptr) {
        const jclass found = env->FindClass(classPath);
        return catchException(env, classPath) ? nullptr : found;
    }
    std::string binaryName = classPath;
    for (char& c : binaryName) {
        // loadClass takes dots where FindClass takes slashes: java/lang/String becomes
        // java.lang.String.
        c = c == '/' ? '.' : c;
    }
    LocalRef<jstring> name(env, env->NewStringUTF(binaryName.c_str()));
    if (catchException(env, classPath)) {
        return nullptr;
    }
    const auto found = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name.get()));
    return catchException(env, classPath) ? nullptr : found;
}

bool catchException(JNIEnv* env, const char* where) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    // Cleared before the lookups below, because JNI allows hardly any call while an exception is
    // pending.
    env->ExceptionClear();
    std::string text = "(unknown)";
    LocalRef<jclass> throwableClass(env, env->FindClass("java/lang/Throwable"));
    if (throwableClass.get() != nullptr) {
        const jmethodID toString = env->GetMethodID(throwableClass.get(), "toString", "()Ljava/lang/String;");
        if (toString != nullptr) {
            LocalRef<jstring> described(env,
                                        static_cast<jstring>(env->CallObjectMethod(thrown.get(), toString)));
            if (!env->ExceptionCheck() && described.get() != nullptr) {
                const char* chars = env->GetStringUTFChars(described.get(), nullptr);
                if (chars != nullptr) {
                    text = chars;
                    env->ReleaseStringUTFChars(described.get(), chars);
                }
            }
        }
    }
    env->ExceptionClear(); // describing must not leave anything pending either
    engine::logWarning("jni: %s: %s", where, text.c_str());
    return true;
}

} // namespace zelmora::common::android
