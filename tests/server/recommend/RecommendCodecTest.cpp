// The messages of the recommendation service byte for byte, both directions, and what the client
// makes of answers that are short, cut or lie about their count.
#include "netlib/RecommendCodec.h"

#include "netlib/TextField.h"
#include "netlib/WireBytes.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pins the recommendation messages to exact bytes and checks what the decoders accept. A message
// starts with a four-byte head, 0, 1 and a 16-bit code with its low byte first, followed by the
// body. Requests have fixed sizes, while an app list carries a count and NUL-terminated texts.
// Some tests send encoder output through the decoder; others use answer, countBytes and entry to
// assemble replies whose code, count or length is wrong.
Bytes asBytes(const std::vector<char>& message) {
    return Bytes(message.begin(), message.end());
}

// An answer built by hand: head with this code, then raw bytes.
Bytes answer(std::uint16_t code, const std::string& rest) {
    // The length 2 is needed because the literal begins with a NUL, which would otherwise end it
    // at once. Code 0x1002 becomes the bytes 02 10.
    std::string bytes =
        std::string("\0\x01", 2) + static_cast<char>(code & 0xFF) + static_cast<char>(code >> 8) + rest;
    return Bytes(bytes.begin(), bytes.end());
}

std::string countBytes(std::int32_t count) {
    std::uint8_t bytes[4];
    netlib::putI32(bytes, count);
    // The explicit length keeps zero bytes: a count of 2 is 02 00 00 00.
    return std::string(reinterpret_cast<char*>(bytes), 4);
}

std::string entry(const std::string& name, const std::string& size = "1MB", const std::string& describe = "d",
                  const std::string& pic = "http://p/x.png", const std::string& url = "http://a") {
    // Each of the five texts has its own NUL. With the defaults, entry("A") takes 2 + 4 + 2 + 15 +
    // 9 = 32 bytes.
    return name + '\0' + size + '\0' + describe + '\0' + pic + '\0' + url + '\0';
}

TEST(RecommendRequests, OpenStateRequestHasItsFixedLayout) {
    const Bytes message = asBytes(netlib::encodeOpenStateRequest("com.zelmora.glimmerdeep", 1.5f));
    // 4 bytes of head, 64 of package name and 4 of version.
    ASSERT_EQ(message.size(), 72u);
    EXPECT_EQ(message[0], 0);
    EXPECT_EQ(message[1], 1);
    EXPECT_EQ(netlib::getU16(message.data() + 2), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(message.data() + 4)), "com.zelmora.glimmerdeep");
    // The name has 23 characters, so this runs from its terminating NUL at byte 27 to the end of
    // the field at byte 67: the unused room must be zero too.
    for (std::size_t i = 4 + 23; i < 68; ++i)
        EXPECT_EQ(message[i], 0) << "byte " << i;
    EXPECT_EQ(netlib::getU32(message.data() + 68), 0x3FC00000u); // 1.5f
}

TEST(RecommendRequests, AppListRequestHasItsFixedLayout) {
    const Bytes message = asBytes(netlib::encodeAppListRequest("pkg", "channel-7"));
    // 4 bytes of head, two text fields of 64 and a final 32-bit number, which is sent as zero.
    ASSERT_EQ(message.size(), 136u);
    const Bytes head = {0, 1, 2, 0};
    EXPECT_EQ(Bytes(message.begin(), message.begin() + 4), head);
    EXPECT_STREQ(reinterpret_cast<const char*>(message.data() + 4), "pkg");
    EXPECT_STREQ(reinterpret_cast<const char*>(message.data() + 68), "channel-7");
    EXPECT_EQ(netlib::getI32(message.data() + 132), 0);
    EXPECT_EQ(message[4 + 3], 0);
    EXPECT_EQ(message[68 + 9], 0);
}

TEST(RecommendRequests, LongTextsAreCutTo63BytesAndNullTextsAreEmpty) {
    const std::string longName(100, 'n');
    SOpenAppParam open;
    ASSERT_TRUE(netlib::decodeOpenStateRequest(
        asBytes(netlib::encodeOpenStateRequest(longName.c_str(), -2.25f)).data(), 72, open));
    // A 64-byte field keeps 63 bytes of text, as the last one is needed for the NUL.
    EXPECT_EQ(netlib::getText(open.szPackageName), longName.substr(0, 63));
    EXPECT_EQ(open.fVersion, -2.25f);

    const Bytes list = asBytes(netlib::encodeAppListRequest(nullptr, longName.c_str()));
    SAppListParam param;
    ASSERT_TRUE(netlib::decodeAppListRequest(list.data(), list.size(), param));
    EXPECT_EQ(netlib::getText(param.szPackageName), "");
    EXPECT_EQ(netlib::getText(param.szChannel), longName.substr(0, 63));
}

TEST(RecommendRequests, ServerRecognisesOnlyWellFormedRequests) {
    const Bytes open = asBytes(netlib::encodeOpenStateRequest("p", 1.0f));
    const Bytes list = asBytes(netlib::encodeAppListRequest("p", "c"));
    EXPECT_EQ(netlib::recommendRequestCommand(open.data(), open.size()), 3);
    EXPECT_EQ(netlib::recommendRequestCommand(list.data(), list.size()), 2);

    // The command is read from the head alone, so a message of the wrong size can still name one;
    // -1 means that the head itself is unusable.
    struct Case {
        const char* what;
        Bytes bytes;
        int command; // what the head says
    };
    Bytes wrongVersion = open;
    wrongVersion[1] = 2;
    Bytes nonZeroFirst = open;
    nonZeroFirst[0] = 7;
    Bytes longer = open;
    longer.push_back(0);
    Bytes shorter = list;
    shorter.pop_back();
    Bytes swapped = open; // an open-state body announced as an app list
    swapped[2] = 2;
    // The last row announces an app list, which needs 136 bytes, but has only the 72 of an
    // open-state request.
    const Case cases[] = {
        {"empty", {}, -1},
        {"three bytes", {0, 1, 3}, -1},
        {"wrong version", wrongVersion, -1},
        {"first byte not zero", nonZeroFirst, -1},
        {"open state with a byte more", longer, 3},
        {"app list a byte short", shorter, 2},
        {"sizes of the other command", swapped, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(netlib::recommendRequestCommand(c.bytes.data(), c.bytes.size()), c.command);
        SOpenAppParam openParam;
        SAppListParam listParam;
        // Both decoders must refuse every row: a request is accepted only when its head, command
        // and exact size all agree.
        EXPECT_FALSE(netlib::decodeOpenStateRequest(c.bytes.data(), c.bytes.size(), openParam));
        EXPECT_FALSE(netlib::decodeAppListRequest(c.bytes.data(), c.bytes.size(), listParam));
    }
}

TEST(RecommendAnswers, OpenStateAnswerRoundTripsAndBadOnesAreFailures) {
    const Bytes on = asBytes(netlib::encodeOpenStateReply(1));
    EXPECT_EQ(on, (Bytes{0, 1, 0x03, 0x10, 1}));
    std::uint8_t open = 9;
    ASSERT_TRUE(netlib::decodeOpenStateReply(on.data(), on.size(), open));
    EXPECT_EQ(open, 1);
    Bytes padded = answer(0x1003, std::string("\x05\0\0", 3)); // a peer may send more than it needs
    ASSERT_TRUE(netlib::decodeOpenStateReply(padded.data(), padded.size(), open));
    // The state byte is passed on as it came, not reduced to 0 or 1.
    EXPECT_EQ(open, 5);

    // Set back to a value that none of the answers below carries, so the last check shows that
    // failed decoding leaves it alone.
    open = 9;
    const Bytes wrongCode = answer(0x1002, "\x01");
    const Bytes tooShort = answer(0x1003, "");
    EXPECT_FALSE(netlib::decodeOpenStateReply(wrongCode.data(), wrongCode.size(), open));
    EXPECT_FALSE(netlib::decodeOpenStateReply(tooShort.data(), tooShort.size(), open));
    EXPECT_FALSE(netlib::decodeOpenStateReply(nullptr, 0, open));
    EXPECT_EQ(open, 9);
}

TEST(RecommendAnswers, AppListRoundTripsInOrderWithFieldsCutToCapacity) {
    // The second app tries the limits: 300, 40, 256 and 1000 bytes are cut to 255, 31, 255 and
    // 255, while the picture address of exactly 255 bytes fits whole. The third shows that an
    // entry of empty texts still counts.
    std::vector<netlib::RecommendedApp> apps = {
        {"First", "10MB", "one", "http://h/1.png", "http://s/1"},
        {std::string(300, 'N'), std::string(40, 'S'), std::string(256, 'D'), std::string(255, 'P'),
         std::string(1000, 'U')},
        {"", "", "", "", ""},
        {"静谧果园", "15.1MB", "在安静的果园里", "http://h/3.png", "http://s/3"},
    };
    const Bytes message = asBytes(netlib::encodeAppListReply(apps));
    std::vector<app_info> got;
    ASSERT_TRUE(netlib::decodeAppListReply(message.data(), message.size(), got));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_STREQ(got[0].AppName, "First");
    EXPECT_STREQ(got[0].AppUrl, "http://s/1");
    EXPECT_EQ(std::string(got[1].AppName), std::string(255, 'N'));
    EXPECT_EQ(std::string(got[1].AppSize), std::string(31, 'S'));
    EXPECT_EQ(std::string(got[1].AppDescribe), std::string(255, 'D'));
    EXPECT_EQ(std::string(got[1].PicUrl), std::string(255, 'P'));
    EXPECT_EQ(std::string(got[1].AppUrl), std::string(255, 'U'));
    EXPECT_STREQ(got[2].AppName, "");
    EXPECT_STREQ(got[3].AppName, "静谧果园");
    EXPECT_STREQ(got[3].AppDescribe, "在安静的果园里");
}

TEST(RecommendAnswers, ALongChineseTextIsCutBetweenTwoCharacters) {
    // "a" and a hundred three-byte characters: 255 bytes of room end inside the 85th character.
    std::string describe = "a";
    for (int i = 0; i < 100; ++i)
        describe += "果";
    const Bytes message =
        asBytes(netlib::encodeAppListReply({{"Orchard", "1MB", describe, "http://h/o.png", "http://s/o"}}));
    std::vector<app_info> got;
    ASSERT_TRUE(netlib::decodeAppListReply(message.data(), message.size(), got));
    ASSERT_EQ(got.size(), 1u);
    // One byte and 84 characters make 253 bytes; the 85th would end at 256, one more than fits, so
    // it is dropped whole.
    EXPECT_EQ(std::string(got[0].AppDescribe), describe.substr(0, 1 + 84 * 3));
    EXPECT_STREQ(got[0].PicUrl, "http://h/o.png") << "the fields after it are untouched";
}

TEST(RecommendAnswers, AppListTakesOnlyWholeEntriesThatAreThere) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
        std::vector<std::string> names;
    };
    const std::string two = entry("A") + entry("B");
    // The count is only an upper limit. Reading stops at the first entry that is not complete,
    // even if just its last NUL is absent, and the entries before it are kept. A negative count
    // gives an empty list, not a failure.
    const Case cases[] = {
        {"as announced", answer(0x1002, countBytes(2) + two), true, {"A", "B"}},
        {"count larger than the entries", answer(0x1002, countBytes(1000000) + two), true, {"A", "B"}},
        {"count smaller than the entries", answer(0x1002, countBytes(1) + two), true, {"A"}},
        {"negative count", answer(0x1002, countBytes(-5) + two), true, {}},
        {"last entry cut inside a string",
         answer(0x1002, countBytes(2) + two.substr(0, two.size() - 3)),
         true,
         {"A"}},
        {"last entry without its final NUL",
         answer(0x1002, countBytes(2) + two.substr(0, two.size() - 1)),
         true,
         {"A"}},
        {"no entries", answer(0x1002, countBytes(0)), true, {}},
        {"count missing", answer(0x1002, std::string(2, '\x01')), false, {}},
        {"open-state code", answer(0x1003, countBytes(2) + two), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<app_info> apps;
        // Success means that the code was right and the count was there, not that all the
        // announced entries were found.
        EXPECT_EQ(netlib::decodeAppListReply(c.bytes.data(), c.bytes.size(), apps), c.ok);
        std::vector<std::string> names;
        names.reserve(apps.size());
        for (const app_info& app : apps)
            names.emplace_back(app.AppName);
        EXPECT_EQ(names, c.names);
    }
}

TEST(RecommendAnswers, ATextWithAStrayNulCannotShiftTheFieldsAfterIt) {
    // Appending the NUL as a character keeps it inside the string. Sent as it is, it would end the
    // name early and make "hidden" the size, moving each later text by one field.
    netlib::RecommendedApp app{std::string("Name") + '\0' + "hidden", "2MB", "d", "p", "u"};
    // The app is sent twice because a shift in the first entry would also spoil the second, which
    // is the one checked below.
    const Bytes message = asBytes(netlib::encodeAppListReply({app, app}));
    std::vector<app_info> got;
    ASSERT_TRUE(netlib::decodeAppListReply(message.data(), message.size(), got));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_STREQ(got[1].AppName, "Name");
    EXPECT_STREQ(got[1].AppSize, "2MB");
}

} // namespace
