/*
 * Looks up a Java static method when the object is built: the current thread's JNIEnv first, then
 * the class, then the method ID, each step tried only if the one before it succeeded.
 */
#include "platform/android/JniCall.h"

#include "engine/Logger.hpp"

namespace zelmora::common::android {
StaticMethod::StaticMethod(const JavaMethod& method)
    : m_env(getEnv()), m_class(m_env, m_env != nullptr ? findClass(m_env, method.classPath) : nullptr) {
    if (m_class.get() != nullptr) {
        m_id = m_env->GetStaticMethodID(m_class.get(), method.name, method.signature);
        if (catchException(m_env, method.name)) {
            m_id = nullptr;
        }
    }
    if (method.log != nullptr) {
        engine::logInfo("%s %s", method.log, m_id != nullptr ? "true" : "false");
    }
}

} // namespace zelmora::common::android
