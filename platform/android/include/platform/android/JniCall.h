// Calls of static Java methods in one step: look the method up by class path, name and signature, log
// "<log> true" or "<log> false", turn the arguments into Java values (texts become local strings), call,
// catch any exception, and release every local reference made for the call.
#pragma once

#include "platform/android/JniHelper.h"
#include "platform/android/JniText.h"

#include <optional>
#include <string>
#include <tuple>

namespace zelmora::common::android {

// What is called. `log` null: nothing is logged.
struct JavaMethod {
    const char* classPath;
    const char* name;
    const char* signature;
    const char* log;
};

// A static method looked up for one call; the class reference is released with it.
class StaticMethod {
public:
    explicit StaticMethod(const JavaMethod& method);
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    bool found() const { return m_id != nullptr; }
    JNIEnv* env() const { return m_env; }
    jclass javaClass() const { return m_class.get(); }
    jmethodID id() const { return m_id; }

private:
    JNIEnv* m_env;
    LocalRef<jclass> m_class;
    jmethodID m_id = nullptr;
};

namespace detail {

// One argument as Java sees it. Texts own their local string.
struct TextArg {
    LocalRef<jstring> ref;
    bool ok() const { return ref.get() != nullptr; }
    jstring get() const { return ref.get(); }
};
template <class T> struct PlainArg {
    T value;
    bool ok() const { return true; }
    T get() const { return value; }
};

inline TextArg toJava(JNIEnv* env, const std::string& text) {
    return TextArg{LocalRef<jstring>(env, newJavaString(env, text))};
}
inline PlainArg<jint> toJava(JNIEnv*, int value) {
    return {value};
}
inline PlainArg<jdouble> toJava(JNIEnv*, double value) {
    return {value};
}
inline PlainArg<jboolean> toJava(JNIEnv*, bool value) {
    return {static_cast<jboolean>(value ? JNI_TRUE : JNI_FALSE)};
}
// A context the Java side does not need is passed as null.
inline PlainArg<jobject> toJava(JNIEnv*, std::nullptr_t) {
    return {nullptr};
}

// Converts the arguments and hands them to `call`; false when a conversion failed (nothing is called).
template <class Call, class... Args>
bool withJavaArgs([[maybe_unused]] JNIEnv* env, Call&& call, const Args&... args) {
    auto converted = std::make_tuple(toJava(env, args)...);
    const bool ok = std::apply([](const auto&... a) { return (a.ok() && ...); }, converted);
    if (ok) {
        std::apply([&call](const auto&... a) { call(a.get()...); }, converted);
    }
    return ok;
}

} // namespace detail

// False when the method is missing, an argument could not be made or the call threw.
template <class... Args> bool callStaticVoid(const JavaMethod& method, const Args&... args) {
    StaticMethod m(method);
    if (!m.found()) {
        return false;
    }
    JNIEnv* env = m.env();
    const bool called = detail::withJavaArgs(
        env, [&](auto... a) { env->CallStaticVoidMethod(m.javaClass(), m.id(), a...); }, args...);
    return !catchException(env, method.name) && called;
}

// The returned text; nullopt when the method is missing, threw or returned null.
template <class... Args>
std::optional<std::string> callStaticString(const JavaMethod& method, const Args&... args) {
    StaticMethod m(method);
    if (!m.found()) {
        return std::nullopt;
    }
    JNIEnv* env = m.env();
    std::optional<std::string> result;
    detail::withJavaArgs(
        env,
        [&](auto... a) {
            LocalRef<jstring> text(
                env, static_cast<jstring>(env->CallStaticObjectMethod(m.javaClass(), m.id(), a...)));
            if (!catchException(env, method.name)) {
                result = fromJavaString(env, text.get());
            }
        },
        args...);
    catchException(env, method.name);
    return result;
}

// The returned flag; false when the method is missing or threw.
template <class... Args> bool callStaticBoolean(const JavaMethod& method, const Args&... args) {
    StaticMethod m(method);
    if (!m.found()) {
        return false;
    }
    JNIEnv* env = m.env();
    bool result = false;
    detail::withJavaArgs(
        env,
        [&](auto... a) { result = env->CallStaticBooleanMethod(m.javaClass(), m.id(), a...) == JNI_TRUE; },
        args...);
    return !catchException(env, method.name) && result;
}

} // namespace zelmora::common::android
