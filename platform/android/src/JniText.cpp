/*
 * Converts text between the UTF-8 of native code and the UTF-16 of Java strings. Both directions
 * go through whole code points, since JNI's own UTF functions use a modified UTF-8 that writes
 * characters above U+FFFF as two three-byte surrogates.
 */
#include "platform/android/JniText.h"

#include "base/Utf8.h"

namespace zelmora::common::android {
namespace {

constexpr char32_t kReplacement = base::utf8::kReplacement;

void appendUtf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out.push_back(static_cast<char16_t>(code));
    } else {
        code -= 0x10000;
        // U+1F600 leaves 0xF600 after the subtraction: the upper ten bits, 0x3D, give 0xD83D and
        // the lower ten, 0x200, give 0xDE00.
        out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    }
}

} // namespace

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char32_t code : base::utf8::decode(text))
        appendUtf16(out, code);
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // One unit needs at most three bytes, and a surrogate pair needs four for its two units, so
    // the buffer need not grow.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            base::utf8::append(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                        (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A surrogate without its partner is no character of its own, so the replacement goes
            // in its place.
            base::utf8::append(out, kReplacement);
        } else {
            base::utf8::append(out, unit);
        }
    }
    return out;
}

jstring newJavaString(JNIEnv* env, std::string_view text) {
    const std::u16string units = utf8ToUtf16(text);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::optional<std::string> fromJavaString(JNIEnv* env, jstring text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (env->ExceptionCheck()) {
        // Cleared so that the caller can go on making JNI calls; nullopt reports the failure.
        env->ExceptionClear();
        return std::nullopt;
    }
    return utf16ToUtf8(units);
}

} // namespace zelmora::common::android
