#pragma once

// The one reading of UTF-8 text in the tree: what is valid, where a character ends, how many there are.
//
// A character is read by its first byte: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx three, 11110xxx
// four, the bytes after the first being 10xxxxxx. A sequence is valid only when it is complete and its
// value is neither an overlong form, nor a UTF-16 surrogate (U+D800 to U+DFFF), nor past U+10FFFF.
// Anything else is one malformed character spanning the bytes it took: a stray continuation byte or a
// byte that starts nothing spans one byte; a cut-off sequence spans its lead and the continuations that
// came. Readers that show text show a malformed character as U+FFFD, once.

#include <cstddef>
#include <string>
#include <string_view>

namespace base::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Char {
    char32_t code = 0;      // kReplacement when the character is malformed
    std::size_t length = 0; // bytes it spans: at least 1 inside the text, 0 at its end
    bool valid = false;
};

// The character that starts at byte `at` of `text`.
Char decodeAt(std::string_view text, std::size_t at);
// Every character's code point, U+FFFD for each malformed one.
std::u32string decode(std::string_view text);
// True when the whole text is valid UTF-8.
bool isValid(std::string_view text);
// The number of characters, each malformed one counting as one.
std::size_t count(std::string_view text);
// The length of the longest start of `text` of at most maxBytes bytes that ends between two characters.
std::size_t fitLength(std::string_view text, std::size_t maxBytes);
// The text without its last character (empty stays empty).
std::string_view withoutLast(std::string_view text);
// Appends the UTF-8 form of code (U+FFFD for a surrogate or a value past U+10FFFF).
void append(std::string& out, char32_t code);

} // namespace base::utf8
