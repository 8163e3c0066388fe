/*
 * Decides whether a name may be shown by walking it one UTF-8 character at a time. One forbidden
 * or badly encoded character refuses the whole name at once, while blanks are let through as long
 * as some other character shows.
 */
#include "rankd/PlayerName.h"

#include "base/Utf8.h"

#include <cstddef>
#include <cstdint>

namespace rankd {
namespace {

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F); // C0 controls, DEL and C1 controls
}

bool isBidiControl(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Spaces, and characters that draw nothing on their own.
bool isBlank(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kBlank[] = {
        {0x0020, 0x0020},   {0x00A0, 0x00A0}, {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},
        {0x115F, 0x1160},   {0x1680, 0x1680}, {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x2000, 0x200F},
        {0x2028, 0x202F},   {0x205F, 0x206F}, {0x2800, 0x2800}, {0x3000, 0x3000}, {0x3164, 0x3164},
        {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1D173, 0x1D17A},
        {0xE0000, 0xE0FFF},
    };
    for (const Range& range : kBlank)
        if (c >= range.first && c <= range.last)
            return true;
    return false;
}

} // namespace

bool validPlayerName(std::string_view name) {
    // The limit counts bytes, not characters: eleven 3-byte characters make 33 and are refused.
    if (name.empty() || name.size() > static_cast<size_t>(kMaxNameBytes))
        return false;
    bool shows = false;
    for (size_t at = 0; at < name.size();) {
        const base::utf8::Char c = base::utf8::decodeAt(name, at);
        if (!c.valid || isControl(c.code) || isBidiControl(c.code))
            return false;
        // The letter a followed by U+200B passes, because the a shows; U+200B alone falls in
        // 0x2000 to 0x200F and leaves shows false.
        shows = shows || !isBlank(c.code);
        at += c.length;
    }
    return shows;
}

} // namespace rankd
