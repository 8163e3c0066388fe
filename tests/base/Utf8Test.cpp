// The one UTF-8 reading: the table of valid and malformed sequences, and cutting, counting and
// removing characters at their boundaries.
#include "base/Utf8.h"

#include <gtest/gtest.h>
#include <string>

namespace {

namespace utf8 = base::utf8;
constexpr char32_t R = utf8::kReplacement;

TEST(Utf8, EverySequenceReadsAsTheTableSays) {
    struct Case {
        std::string bytes;
        bool valid;
        std::u32string decoded; // one code point per character, U+FFFD for each malformed one
    };
    const Case cases[] = {
        {"", true, U""},
        {"plain ascii", true, U"plain ascii"},
        {"\xC2\xA9", true, U"\u00A9"},               // the smallest two-byte value's neighbour
        {"\xDF\xBF", true, U"\u07FF"},               // the largest two-byte value
        {"\xE0\xA0\x80", true, U"\u0800"},           // the smallest three-byte value
        {"\xE7\x8E\xA9\xE5\xAE\xB6", true, U"玩家"}, // Chinese
        {"\xED\x9F\xBF", true, U"\uD7FF"},           // just below the surrogates
        {"\xEE\x80\x80", true, U"\uE000"},           // just above them
        {"\xEF\xBF\xBD", true, U"\uFFFD"},           // the replacement character itself
        {"\xF0\x9F\x98\x80", true, U"\U0001F600"},   // beyond the first 65536
        {"\xF4\x8F\xBF\xBF", true, U"\U0010FFFF"},   // the largest value
        {"\x80", false, {R}},                        // a stray continuation byte
        {"\x80\xBF", false, {R, R}},                 // two of them: one each
        {"\xC3", false, {R}},                        // cut off at the end
        {"\xE4\xB8", false, {R}},                    // cut off after two of three bytes: once
        {"\xE4\xB8"
         "a",
         false,
         {R, U'a'}},                      // cut off, reading goes on at the byte that broke it
        {"\xC0\x80", false, {R}},         // an overlong zero
        {"\xC1\xBF", false, {R}},         // an overlong '\x7f'
        {"\xE0\x9F\xBF", false, {R}},     // an overlong U+07FF
        {"\xF0\x8F\xBF\xBF", false, {R}}, // an overlong U+FFFF
        {"\xED\xA0\x80", false, {R}},     // a UTF-16 surrogate
        {"\xED\xBF\xBF", false, {R}},     // the last surrogate
        {"\xF4\x90\x80\x80", false, {R}}, // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", false, {R, R, R, R, R}}, // five-byte forms start nothing
        {"\xFE\xFF", false, {R, R}},                      // neither do these
        {"ok\xFF"
         "ok",
         false,
         {U'o', U'k', R, U'o', U'k'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(utf8::isValid(c.bytes), c.valid);
        EXPECT_EQ(utf8::decode(c.bytes), c.decoded);
        EXPECT_EQ(utf8::count(c.bytes), c.decoded.size());
        // Encoding what a valid text decodes to gives the same bytes back.
        if (c.valid) {
            std::string again;
            for (char32_t code : c.decoded)
                utf8::append(again, code);
            EXPECT_EQ(again, c.bytes);
        }
    }
}

TEST(Utf8, FittingCutsOnlyBetweenCharacters) {
    const std::string name = "ab\xE7\x8E\xA9\xE5\xAE\xB6"; // "ab玩家": 2 + 3 + 3 bytes
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2},  {4, 2},
                                                         {5, 5}, {7, 5}, {8, 8}, {100, 8}};
    for (const auto& [room, fits] : cases)
        EXPECT_EQ(utf8::fitLength(name, room), fits) << "room " << room;
    // A malformed character is kept or dropped whole too.
    EXPECT_EQ(utf8::fitLength("a\xE4\xB8", 2), 1u);
    EXPECT_EQ(utf8::fitLength("a\xE4\xB8", 3), 3u);
}

TEST(Utf8, RemovingTheLastCharacterTakesAllOfItsBytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a", ""},
        {"ab", "a"},
        {"a\xE7\x8E\xA9", "a"},               // a whole Chinese character
        {"a\xF0\x9F\x98\x80", "a"},           // a whole four-byte character
        {"\xE7\x8E\xA9\x80", "\xE7\x8E\xA9"}, // a stray byte goes alone, the character before it stays
        {"a\xE4\xB8", "a"},                   // a cut-off character goes whole
    };
    for (const auto& [text, left] : cases)
        EXPECT_EQ(utf8::withoutLast(text), left) << testing::PrintToString(text);
}

TEST(Utf8, EncodingReplacesWhatIsNoCharacter) {
    for (char32_t bad : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
        std::string out;
        utf8::append(out, bad);
        EXPECT_EQ(out, "\xEF\xBF\xBD");
    }
}

} // namespace
