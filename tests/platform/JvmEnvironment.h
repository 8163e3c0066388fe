// One real Java VM for the whole test binary (a process can create only one): started with checked JNI,
// the stand-ins of the Java layer loaded through their own class loader, the native methods of
// UserGameHelper bound to the exported functions found by name in this executable.
#pragma once

#include <jni.h>
#include <optional>
#include <string>

namespace jvmtest {

// The main thread's environment; the VM is started on first use. A failure to start fails the test.
JNIEnv* env();
// A stand-in class by binary name ("com.zelmora.test.Calls"); a global reference kept for the process.
jclass standIn(const char* binaryName);

// The stand-ins' record (com.zelmora.test.Calls).
std::string takeCalls();
void script(const std::string& method, const char* answer);
void throwOnce(const std::string& method);
void resetCalls();
std::string lastJavaThread();
bool lastTextCollected();
int liveThreadsNamed(const std::string& name);

// Calls a static method of a stand-in returning int, with int arguments (none or one).
int callStaticInt(const char* binaryName, const char* method, const char* signature,
                  std::optional<int> argument);
void callStaticVoid(const char* binaryName, const char* method, const char* signature);

// Java's own view of a UTF-8 text: its UTF-16 length, as String.length() counts.
int javaLength(const std::string& utf8);

} // namespace jvmtest
