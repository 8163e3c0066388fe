/*
 * Walks UTF-8 text one character at a time and writes code points back as bytes. decodeAt is the
 * single decoder: decode, isValid, count, fitLength and withoutLast all step by the length it
 * returns, so they agree on where a character ends, even in malformed text. Inside the text that
 * length is at least 1, which is what ends their loops. No state is kept between calls.
 */
#include "base/Utf8.h"

namespace base::utf8 {
namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

Char decodeAt(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return {};
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {lead, 1, true};
    std::size_t length = 0;
    char32_t code = 0;
    // The least code point that needs this many bytes. A lower result is an overlong form: C0 80
    // decodes to 0, below 0x80, and is rejected.
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        return {kReplacement, 1, false}; // a stray continuation byte or a byte that starts nothing
    }
    std::size_t taken = 1;
    // Stops at the first byte that does not continue the sequence, so a broken character never
    // swallows its neighbour: E2 82 41 takes two bytes as one invalid character, and 41 is then
    // read as 'A'.
    while (taken < length && at + taken < text.size() &&
           isContinuation(static_cast<unsigned char>(text[at + taken]))) {
        // Each continuation byte adds six low bits. For E2 82 AC, code goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (static_cast<unsigned char>(text[at + taken]) & 0x3F);
        ++taken;
    }
    // Surrogates are refused even when well formed: ED A0 80 gives 0xD800 and so comes back
    // invalid, with length 3.
    const bool valid =
        taken == length && code >= smallest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return {valid ? code : kReplacement, taken, valid};
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    // A character takes at least one byte, so the byte count is an upper bound and the string
    // never grows again.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Char c = decodeAt(text, at);
        out.push_back(c.code);
        at += c.length;
    }
    return out;
}

bool isValid(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Char c = decodeAt(text, at);
        if (!c.valid)
            return false;
        at += c.length;
    }
    return true;
}

std::size_t count(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters)
        at += decodeAt(text, at).length;
    return characters;
}

std::size_t fitLength(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        // Only whole characters count. For "a€" and maxBytes 3, 'a' ends at 1 and the euro sign
        // would end at 4, so the result is 1.
        const std::size_t next = end + decodeAt(text, end).length;
        if (next > maxBytes)
            break;
        end = next;
    }
    return end;
}

std::string_view withoutLast(std::string_view text) {
    std::size_t last = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Going forward from the start cuts a malformed tail exactly where decodeAt splits it.
        // Empty text leaves last at 0 and gives an empty view.
        last = at;
        at += decodeAt(text, at).length;
    }
    return text.substr(0, last);
}

void append(std::string& out, char32_t code) {
    // Replaced before the length is chosen, so the substitute is encoded by the same branches as
    // any other code.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = kReplacement;
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace base::utf8
