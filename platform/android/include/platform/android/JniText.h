// Text between the game (UTF-8) and Java (UTF-16). The JNI's own UTF-8 functions speak "modified UTF-8",
// which differs for characters beyond the first 65536 and aborts on malformed bytes; converting through
// UTF-16 ourselves is exact for every character, Chinese and emoji alike.
#pragma once

#include <jni.h>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora::common::android {

// Malformed sequences (stray continuation bytes, overlong forms, surrogate code points, values beyond
// U+10FFFF, cut-off sequences) become U+FFFD each.
std::u16string utf8ToUtf16(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

// A new local Java string; null only when Java could not make it (an exception is then pending).
jstring newJavaString(JNIEnv* env, std::string_view text);
// The text of a Java string; nullopt for a null reference (or when its characters cannot be read).
std::optional<std::string> fromJavaString(JNIEnv* env, jstring text);

} // namespace zelmora::common::android
