/*
 * Converts between dotted text, with or without a port, and IPv4 addresses, and compares the
 * results with tables of expected values. The system's inet_addr supplies the expected addresses,
 * so they are in network byte order. Outputs start from marker values, which lets one loop check
 * both what accepted text writes and that refused text leaves nothing behind.
 */
#include "netlib/SWL_Public.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// No case expects this as a parsed address, so finding it afterwards means the old value stands.
constexpr unsigned long kUntouched = 0xDEADBEEFul;

unsigned long dotted(const char* text) {
    return inet_addr(text);
}

struct AtonCase {
    const char* text;
    int result;
    const char* address; // expected when parsed
};

TEST(SwlInetAton, AcceptsFourPartsAndRejectsEverythingElse) {
    // A space or tab ends the address, but a letter or a further dot does not. Leading zeros stay
    // decimal: 010 is 10 here, while inet_addr would read it as octal 8, so that row spells its
    // expected address without them.
    const AtonCase cases[] = {
        {"10.0.0.1", 0, "10.0.0.1"},
        {"10.0.0.1 ", 0, "10.0.0.1"},
        {"10.0.0.1\tdata", 0, "10.0.0.1"},
        {"255.255.255.255", 0, "255.255.255.255"},
        {"0.0.0.0", 0, "0.0.0.0"},
        {"010.001.0.1", 0, "10.1.0.1"},
        {"10.0.0", -1, nullptr},
        {"10.0.0.256", -1, nullptr},
        {"10.0.0.1a", -1, nullptr},
        {"10.0.0.1.", -1, nullptr},
        {"10..0.1", -1, nullptr},
        {"-1.0.0.1", -1, nullptr},
        {" 10.0.0.1", -1, nullptr},
        {"99999999999999999999.0.0.1", -1, nullptr},
        {"", -1, nullptr},
    };
    for (const AtonCase& c : cases) {
        unsigned long ip = kUntouched;
        EXPECT_EQ(SWL_inet_aton(c.text, &ip), c.result) << '"' << c.text << '"';
        EXPECT_EQ(ip, c.address != nullptr ? dotted(c.address) : kUntouched) << '"' << c.text << '"';
    }
    unsigned long ip = kUntouched;
    EXPECT_EQ(SWL_inet_aton(nullptr, &ip), -1);
    EXPECT_EQ(SWL_inet_addr("10.0.0.256"), static_cast<unsigned long>(-1));
    in_addr address{};
    ASSERT_EQ(SWL_inet_aton("1.2.3.4", &address), 0);
    EXPECT_EQ(address.s_addr, dotted("1.2.3.4"));
}

TEST(SwlInetNtoa, WritesOctetsInAddressOrder) {
    // The longest address has 15 characters, plus the NUL. The returned length leaves the NUL out.
    char text[16];
    EXPECT_EQ(SWL_inet_ntoa_r(dotted("1.2.3.4"), text), 7);
    EXPECT_STREQ(text, "1.2.3.4");
    EXPECT_EQ(SWL_inet_ntoa_r(dotted("255.255.255.255"), text), 15);
    EXPECT_STREQ(text, "255.255.255.255");
}

// A result of 0 does not imply that ip and port were written, as the row without a colon shows.
struct AddrCase {
    const char* text;
    int result;
    unsigned long ip;
    unsigned short port;
};

TEST(SwlStringAddrToDigit, ParsesAddressAndPortOrRestoresTheAddress) {
    const unsigned short kPortUntouched = 4242;
    // A star stands for address 0. Port 65536 is refused instead of wrapping to 0, and a bad port
    // also undoes the address in front of it.
    const AddrCase cases[] = {
        {"*:6600", 0, 0, 6600},
        {"1.2.3.4:80", 0, dotted("1.2.3.4"), 80},
        {"1.2.3.4:65535", 0, dotted("1.2.3.4"), 65535},
        {"1.2.3.4", 0, kUntouched, kPortUntouched}, // no colon: outputs untouched
        {"1.2.3.4:", -1, kUntouched, kPortUntouched},
        {"1.2.3.4:123456", -1, kUntouched, kPortUntouched},
        {"1.2.3.4:65536", -1, kUntouched, kPortUntouched},
        {"1.2.3.4:80x", -1, kUntouched, kPortUntouched},
        {"*:", -1, kUntouched, kPortUntouched},
        {"1.2.3:80", -1, kUntouched, kPortUntouched},
    };
    for (const AddrCase& c : cases) {
        unsigned long ip = kUntouched;
        unsigned short port = kPortUntouched;
        EXPECT_EQ(SWL_StringAddrToDigit(c.text, &ip, &port), c.result) << c.text;
        EXPECT_EQ(ip, c.ip) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

TEST(SwlStringAddrToDigit, ReadsOnlyTheFirst31Characters) {
    // The first 31 characters hold the 8 of the address and colon and 23 digits, still far too
    // many for a port.
    const std::string longText = "1.2.3.4:" + std::string(40, '1');
    unsigned long ip = kUntouched;
    unsigned short port = 0;
    EXPECT_EQ(SWL_StringAddrToDigit(longText.c_str(), &ip, &port), -1);
    EXPECT_EQ(ip, kUntouched);
}

TEST(SwlDigitToStringAddr, WritesAddressColonPort) {
    // 15 for the address, 1 for the colon, 5 for the port and 1 for the NUL.
    char text[22];
    EXPECT_EQ(SWL_DigitToStringAddr(dotted("1.2.3.4"), 80, text), 0);
    EXPECT_STREQ(text, "1.2.3.4:80");
    SWL_DigitToStringAddr(dotted("255.255.255.255"), 65535, text);
    EXPECT_STREQ(text, "255.255.255.255:65535");
}

} // namespace
