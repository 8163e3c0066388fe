// UTF-8 and UTF-16 between the game and Java, malformed input included.
#include "platform/android/JniText.h"

#include <gtest/gtest.h>

using zelmora::common::android::utf16ToUtf8;
using zelmora::common::android::utf8ToUtf16;

TEST(JniTextTest, Utf8BecomesUtf16WithOneReplacementPerMalformedSequence) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const std::vector<Case> cases = {
        {"", u""},
        {"Game Start Error", u"Game Start Error"},
        {"游戏初始化错误", u"游戏初始化错误"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},                // beyond the first 65536: a surrogate pair
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)}, // an inner zero stays
        {"\xC3", u"\xFFFD"},                                  // cut off at the end
        {"\xE4\xB8"
         "A",
         u"\xFFFD"
         "A"},                           // cut off before an ASCII letter, which survives
        {"\x80\xBF", u"\xFFFD\xFFFD"},   // stray continuation bytes
        {"\xC0\x80", u"\xFFFD"},         // overlong zero (modified UTF-8's own form)
        {"\xED\xA0\x80", u"\xFFFD"},     // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\xFFFD"}, // beyond U+10FFFF
        {"\xFF"
         "x",
         u"\xFFFD"
         "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(JniTextTest, Utf16BecomesUtf8AndLoneSurrogatesAreReplaced) {
    EXPECT_EQ(utf16ToUtf8(u"好评奖励 500 金币"), "好评奖励 500 金币");
    EXPECT_EQ(utf16ToUtf8(u"\xD83D\xDE00!"), "\xF0\x9F\x98\x80!");
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, u'\xD83D')), "\xEF\xBF\xBD");
    EXPECT_EQ(utf16ToUtf8(u"\xDE00\xD83D"
                          "a"),
              "\xEF\xBF\xBD\xEF\xBF\xBD"
              "a");
    const std::string mixed = "é中😀\x7F";
    EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(mixed)), mixed);
}
