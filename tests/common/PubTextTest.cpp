/*
 * Pins the text helpers: splitting, joining, replacing, formatting and converting between text and
 * numbers. The parsers return 0 and store the value, or return -1. The tables start the output
 * from a marker value, so a refused text that still changed it would be caught.
 */
#include "common/PUB_Text.h"

#include <gtest/gtest.h>

namespace {

using Parts = std::vector<std::string>;

TEST(PubSplit, KeepsEveryPieceIncludingEmptyOnes) {
    struct Case {
        const char* text;
        const char* separator;
        Parts parts;
    };
    // Three separators in "a,,b," give four pieces, the last one empty. A separator matches only
    // as a whole, so the single colon in "b:c" stays, and an empty separator leaves the text in
    // one piece.
    const Case cases[] = {
        {"a,,b,", ",", {"a", "", "b", ""}}, {"abc", ",", {"abc"}}, {"", ",", {""}}, {",", ",", {"", ""}},
        {"a::b:c", "::", {"a", "b:c"}},     {"a,b", "", {"a,b"}},
    };
    for (const Case& c : cases) {
        // The old entry must disappear: the result replaces the list and is not appended to it.
        Parts parts = {"left over"};
        EXPECT_EQ(PUB_Split(c.text, c.separator, parts), 0);
        EXPECT_EQ(parts, c.parts) << '"' << c.text << "\" at \"" << c.separator << '"';
    }
    // Null gives no pieces at all, whereas the empty text above gives one empty piece.
    Parts parts = {"left over"};
    PUB_Split(nullptr, ",", parts);
    EXPECT_TRUE(parts.empty());
}

TEST(PubAtoi, AcceptsAnOptionalMinusAndDigitsWithinInt) {
    struct Case {
        const char* text;
        int result;
        int value;
    };
    const int kUntouched = 4242;
    // The limits of int themselves are accepted and one past the maximum is refused, not wrapped.
    // A plus sign, a leading space or a trailing letter refuses the whole text.
    const Case cases[] = {
        {"-12", 0, -12},
        {"0", 0, 0},
        {"007", 0, 7},
        {"2147483647", 0, 2147483647},
        {"-2147483648", 0, INT32_MIN},
        {"12a", -1, kUntouched},
        {"", -1, kUntouched},
        {"-", -1, kUntouched},
        {"+5", -1, kUntouched},
        {" 5", -1, kUntouched},
        {"2147483648", -1, kUntouched},
        {"99999999999999999999", -1, kUntouched},
    };
    for (const Case& c : cases) {
        int value = kUntouched;
        EXPECT_EQ(PUB_atoi(c.text, &value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    int value = kUntouched;
    EXPECT_EQ(PUB_atoi(nullptr, &value), -1);
    EXPECT_EQ(value, kUntouched);
}

TEST(PubAtof, AcceptsDigitsWithOneInnerPoint) {
    struct Case {
        const char* text;
        int result;
        float value;
    };
    // The text may neither begin nor end with the point, so ".5" and "1." are refused, but after a
    // minus it may come first, as in "-.5". 9.0 marks an output left untouched.
    const Case cases[] = {
        {"1.5", 0, 1.5f},    {"-0.25", 0, -0.25f}, {"42", 0, 42.0f},  {"-.5", 0, -0.5f}, {"1.", -1, 9.0f},
        {"1.2.3", -1, 9.0f}, {".5", -1, 9.0f},     {"1e5", -1, 9.0f}, {"-", -1, 9.0f},   {"", -1, 9.0f},
    };
    for (const Case& c : cases) {
        float value = 9.0f;
        EXPECT_EQ(PUB_atof(c.text, &value), c.result) << c.text;
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
    }
}

TEST(PubAtob, OnlyTheExactWords) {
    bool value = false;
    EXPECT_EQ(PUB_atob("true", &value), 0);
    EXPECT_TRUE(value);
    EXPECT_EQ(PUB_atob("false", &value), 0);
    EXPECT_FALSE(value);
    EXPECT_EQ(PUB_atob("True", &value), -1);
    EXPECT_EQ(PUB_atob("1", &value), -1);
    EXPECT_EQ(PUB_atob(nullptr, &value), -1);
}

TEST(PubNumberText, ItoaAndFtoaFormatAsPrintf) {
    char text[64];
    int i = -305;
    EXPECT_EQ(PUB_itoa(i, text), 0);
    EXPECT_STREQ(text, "-305");
    float f = 2.5f;
    EXPECT_EQ(PUB_ftoa(f, text), 0);
    EXPECT_STREQ(text, "2.500000");
}

TEST(PubStrformat, GrowsBeyondTwiceTheFormat) {
    // The format has 6 characters and the result 1003, far beyond a buffer of twice the format, so
    // the text must be formatted again with more room.
    const std::string longArgument(1000, 'x');
    const std::string text = PUB_strformat("%s_p%d", longArgument.c_str(), 3);
    EXPECT_EQ(text, longArgument + "_p3");
    EXPECT_EQ(PUB_strformat("%s_p%d", "weibo", 2), "weibo_p2");
    EXPECT_EQ(PUB_strformat("plain"), "plain");
}

TEST(PubVecto2str, JoinsAndDropsTheLastCharacter) {
    EXPECT_EQ(PUB_vecto2str({"a", "b", "c"}, ","), "a,b,c");
    EXPECT_EQ(PUB_vecto2str({"a"}, ","), "a");
    EXPECT_EQ(PUB_vecto2str({}, ","), "");
    // Exactly one character is dropped, whatever the separator's length: "a; b; " loses its space
    // and keeps the semicolon.
    EXPECT_EQ(PUB_vecto2str({"a", "b"}, "; "), "a; b;");
}

TEST(PubStrreplace, ReplacesEveryOccurrenceWithoutRescanningTheReplacement) {
    std::string text = "a-b-c";
    // The replacement contains the text searched for, so the search must go on behind it; looking
    // at it again would find new matches without end. The result is the number of replacements,
    // here 2.
    EXPECT_EQ(PUB_strreplace(text, "-", "--"), 2);
    EXPECT_EQ(text, "a--b--c");
    EXPECT_EQ(PUB_strreplace(text, "", "x"), 0);
    EXPECT_EQ(PUB_strreplace(text, "zz", "x"), 0);
    EXPECT_EQ(text, "a--b--c");
}

} // namespace
