// Fixed-size text fields of the protocol records: NUL-terminated text, NUL bytes after it.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace netlib {

// Copies at most N - 1 characters of text into the field and fills the rest with NUL bytes.
// A null text leaves the field empty.
template <std::size_t N> void setText(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    if (text != nullptr) {
        std::memcpy(field, text, strnlen(text, N - 1));
    }
}

template <std::size_t N> void setText(char (&field)[N], const std::string& text) {
    setText(field, text.c_str());
}

// The text of a field, up to its first NUL byte or the end of the field, whichever comes first; safe
// on fields filled by a peer that left out the terminator.
template <std::size_t N> std::string getText(const char (&field)[N]) {
    const void* nul = std::memchr(field, 0, N);
    return std::string(field, nul != nullptr ? static_cast<const char*>(nul) - field : N);
}

} // namespace netlib
