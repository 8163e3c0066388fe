/*
 * Starts one Java VM for the whole test process and wraps the Java test support in plain C++
 * functions. The first env() call creates the VM, hands it to the bridge and binds the native
 * methods; standIn() then loads classes on demand and keeps them. Most other helpers look up a
 * static method, call it and turn an escaped Java exception into a test failure. The environment
 * belongs to the thread that made the first env() call, so the helpers must be used on that
 * thread. Errors during setup end the process.
 */
#include "JvmEnvironment.h"

#include "platform/android/JniHelper.h"
#include "platform/android/JniText.h"
#include "platform/android/UserGameHelper.h"

#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

namespace jvmtest {
namespace {

namespace android = zelmora::common::android;

JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;
// Holds global references by dotted class name, so an entry stays valid across calls and tests.
// Entries are never removed.
std::map<std::string, jclass> g_classes;

// Does not return, so callers go on without checking the failed value again. The message also goes
// to stderr directly, before the process ends.
void failHard(const std::string& message) {
    ADD_FAILURE() << message;
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort(); // nothing in this binary can run without the VM
}

void startVm() {
    // The options below only point into this string, so it must live until JNI_CreateJavaVM has
    // returned.
    std::string classPath = std::string("-Djava.class.path=") + JVM_TEST_SUPPORT_CLASSES;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>("-Xcheck:jni"), nullptr},
                              {const_cast<char*>("-Xmx64m"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof(options) / sizeof(options[0]);
    args.options = options;
    // An option the VM does not know makes creation fail instead of being skipped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    const jint created = JNI_CreateJavaVM(&g_vm, &env, &args);
    if (created != JNI_OK) {
        failHard("JNI_CreateJavaVM failed (" + std::to_string(created) + ") with libjvm " JVM_TEST_LIBJVM);
    }
    g_env = static_cast<JNIEnv*>(env);
    // The bridge needs the VM itself, not this environment, to attach other threads.
    android::setJavaVM(g_vm);
}

jclass loadStandIn(const char* binaryName);

// Stand-in classes already loaded (the VM must be running).
jclass loadedStandIn(const char* binaryName) {
    // Each class is loaded once. Repeated requests return the same reference, which callers must
    // not delete.
    auto found = g_classes.find(binaryName);
    if (found == g_classes.end()) {
        found = g_classes.emplace(binaryName, loadStandIn(binaryName)).first;
    }
    return found->second;
}

jclass loadStandIn(const char* binaryName) {
    // Uses g_env instead of env(), because bindNatives gets here while the std::call_once in env()
    // is still running. Calling env() again from inside it would deadlock.
    JNIEnv* e = g_env;
    // FindClass wants slashes in the name, whereas the class name passed on to the Java loader
    // below keeps its dots.
    jclass loaderClass = e->FindClass("zelmora/test/StandIns");
    if (loaderClass == nullptr) {
        e->ExceptionDescribe();
        failHard("the test support class zelmora/test/StandIns is missing from " JVM_TEST_SUPPORT_CLASSES);
    }
    jmethodID load =
        e->GetStaticMethodID(loaderClass, "load", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Class;");
    jstring dir = e->NewStringUTF(JVM_TEST_STAND_IN_CLASSES);
    jstring name = e->NewStringUTF(binaryName);
    auto found = static_cast<jclass>(e->CallStaticObjectMethod(loaderClass, load, dir, name));
    if (e->ExceptionCheck() || found == nullptr) {
        e->ExceptionDescribe();
        failHard(std::string("cannot load the stand-in ") + binaryName);
    }
    // A local reference would be tied to this thread's current frame, so the cache needs a global
    // one. The local ones are deleted by hand, since this thread does not return to Java, which
    // would free them.
    auto global = static_cast<jclass>(e->NewGlobalRef(found));
    e->DeleteLocalRef(found);
    e->DeleteLocalRef(name);
    e->DeleteLocalRef(dir);
    e->DeleteLocalRef(loaderClass);
    return global;
}

// The exported functions, looked up by their JNI names as the VM itself would resolve them.
void bindNatives() {
    struct Export {
        const char* symbol;
        const char* method;
        const char* signature;
        void* address;
    };
    const Export exports[] = {
        {"Java_com_zelmora_game_UserGameHelper_nativeChangeUserGold", "nativeChangeUserGold", "(I)I",
         reinterpret_cast<void*>(&Java_com_zelmora_game_UserGameHelper_nativeChangeUserGold)},
        {"Java_com_zelmora_game_UserGameHelper_nativeGetTotalUserGold", "nativeGetTotalUserGold", "()I",
         reinterpret_cast<void*>(&Java_com_zelmora_game_UserGameHelper_nativeGetTotalUserGold)},
        {"Java_com_zelmora_game_UserGameHelper_nativeShareApp", "nativeShareApp", "()V",
         reinterpret_cast<void*>(&Java_com_zelmora_game_UserGameHelper_nativeShareApp)},
        {"Java_com_zelmora_game_UserGameHelper_nativeAfterComment", "nativeAfterComment", "()V",
         reinterpret_cast<void*>(&Java_com_zelmora_game_UserGameHelper_nativeAfterComment)},
    };
    std::vector<JNINativeMethod> methods;
    for (const Export& e : exports) {
        // The lookup finds a function only if it is exported under exactly this name. Comparing
        // the address with the declared function also rules out another symbol of the same name.
        // Registering alone would work with a hidden or misspelled export and so miss the error.
        void* byName = dlsym(RTLD_DEFAULT, e.symbol);
        if (byName == nullptr || byName != e.address) {
            failHard(std::string("the native export ") + e.symbol + " is not visible under its JNI name");
        }
        methods.push_back({const_cast<char*>(e.method), const_cast<char*>(e.signature), byName});
    }
    // Goes to the cache directly, since standIn() would call env() while it is still starting.
    jclass helper = loadedStandIn("com.zelmora.game.UserGameHelper");
    // This also fails when the class has no native method with the given name and signature, so
    // the table above must match the Java declarations.
    if (g_env->RegisterNatives(helper, methods.data(), static_cast<jint>(methods.size())) != JNI_OK) {
        g_env->ExceptionDescribe();
        failHard("RegisterNatives failed for com.zelmora.game.UserGameHelper");
    }
}

jclass calls() {
    return standIn("com.zelmora.test.Calls");
}

// Looks the method up on every call and ends the process when it is missing, so callers can use
// the id unchecked.
jmethodID staticMethod(jclass cls, const char* name, const char* signature) {
    jmethodID id = env()->GetStaticMethodID(cls, name, signature);
    if (id == nullptr) {
        env()->ExceptionDescribe();
        failHard(std::string("test support method missing: ") + name + signature);
    }
    return id;
}

// ExceptionDescribe prints the exception and also clears it, so the JNI calls that follow are
// allowed again. The failure is recorded without stopping the test.
void checkNoException(const char* where) {
    if (env()->ExceptionCheck()) {
        env()->ExceptionDescribe();
        ADD_FAILURE() << "a Java exception escaped " << where;
    }
}

} // namespace

JNIEnv* env() {
    // The VM is started and the natives are bound exactly once, and a second caller waits until
    // both are done. The returned environment is still that of the thread that did the work.
    static std::once_flag started;
    std::call_once(started, [] {
        startVm();
        bindNatives();
    });
    return g_env;
}

jclass standIn(const char* binaryName) {
    // Makes sure the VM runs before the cache tries to load anything with it.
    env();
    return loadedStandIn(binaryName);
}

// Returns the recorded calls, separated by line breaks, and empties the record. A test can
// therefore compare one step at a time.
std::string takeCalls() {
    jclass cls = calls();
    auto text = static_cast<jstring>(
        env()->CallStaticObjectMethod(cls, staticMethod(cls, "take", "()Ljava/lang/String;")));
    checkNoException("Calls.take");
    std::string result = android::fromJavaString(env(), text).value_or("");
    env()->DeleteLocalRef(text);
    return result;
}

void script(const std::string& method, const char* answer) {
    jclass cls = calls();
    // The bridge's own conversion is used because NewStringUTF expects modified UTF-8, which does
    // not accept the four-byte form of characters such as emoji.
    jstring name = android::newJavaString(env(), method);
    // A null answer is passed on as a Java null, which is different from scripting an empty text.
    jstring value = answer != nullptr ? android::newJavaString(env(), answer) : nullptr;
    env()->CallStaticVoidMethod(cls, staticMethod(cls, "script", "(Ljava/lang/String;Ljava/lang/String;)V"),
                                name, value);
    checkNoException("Calls.script");
    env()->DeleteLocalRef(name);
    if (value != nullptr) {
        env()->DeleteLocalRef(value);
    }
}

void throwOnce(const std::string& method) {
    jclass cls = calls();
    jstring name = android::newJavaString(env(), method);
    env()->CallStaticVoidMethod(cls, staticMethod(cls, "throwOnce", "(Ljava/lang/String;)V"), name);
    checkNoException("Calls.throwOnce");
    env()->DeleteLocalRef(name);
}

// Called before each bridge test, because the Java side keeps its state in static members for as
// long as the VM lives.
void resetCalls() {
    jclass cls = calls();
    env()->CallStaticVoidMethod(cls, staticMethod(cls, "reset", "()V"));
    checkNoException("Calls.reset");
}

std::string lastJavaThread() {
    jclass cls = calls();
    auto text = static_cast<jstring>(
        env()->CallStaticObjectMethod(cls, staticMethod(cls, "lastThread", "()Ljava/lang/String;")));
    checkNoException("Calls.lastThread");
    std::string result = android::fromJavaString(env(), text).value_or("");
    env()->DeleteLocalRef(text);
    return result;
}

bool lastTextCollected() {
    jclass cls = calls();
    // Java's boolean arrives as a jboolean byte, so it is compared with JNI_TRUE to get a C++
    // bool.
    const bool collected =
        env()->CallStaticBooleanMethod(cls, staticMethod(cls, "lastTextCollected", "()Z")) == JNI_TRUE;
    checkNoException("Calls.lastTextCollected");
    return collected;
}

int liveThreadsNamed(const std::string& name) {
    jclass cls = calls();
    jstring text = android::newJavaString(env(), name);
    const int count =
        env()->CallStaticIntMethod(cls, staticMethod(cls, "liveThreadsNamed", "(Ljava/lang/String;)I"), text);
    checkNoException("Calls.liveThreadsNamed");
    env()->DeleteLocalRef(text);
    return count;
}

// The argument and the signature must agree: a value goes with "(I)I" and std::nullopt with "()I".
// JNI does not derive one from the other.
int callStaticInt(const char* binaryName, const char* method, const char* signature,
                  std::optional<int> argument) {
    jclass cls = standIn(binaryName);
    jmethodID id = staticMethod(cls, method, signature);
    const int result = argument ? env()->CallStaticIntMethod(cls, id, static_cast<jint>(*argument))
                                : env()->CallStaticIntMethod(cls, id);
    // After an exception the result has no meaning. The test is marked as failed here, though the
    // value is still returned.
    checkNoException(method);
    return result;
}

void callStaticVoid(const char* binaryName, const char* method, const char* signature) {
    jclass cls = standIn(binaryName);
    env()->CallStaticVoidMethod(cls, staticMethod(cls, method, signature));
    checkNoException(method);
}

int javaLength(const std::string& utf8) {
    jstring text = android::newJavaString(env(), utf8);
    // Java counts UTF-16 units, not characters or bytes. Two Chinese characters and one emoji give
    // 1 + 1 + 2 = 4.
    const int length = env()->GetStringLength(text);
    env()->DeleteLocalRef(text);
    return length;
}

} // namespace jvmtest
