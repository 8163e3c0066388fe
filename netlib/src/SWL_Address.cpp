// Conversions between dotted text and numeric IPv4 addresses.
#include "netlib/SWL_Public.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <cstring>

int SWL_inet_aton(const char* text, unsigned long* ip) {
    if (text == nullptr || ip == nullptr) {
        return -1;
    }
    unsigned long parts[4];
    const char* at = text;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (*at != '.') {
                return -1;
            }
            ++at;
        }
        if (std::isdigit(static_cast<unsigned char>(*at)) == 0) {
            return -1;
        }
        unsigned long value = 0;
        while (std::isdigit(static_cast<unsigned char>(*at)) != 0) {
            value = value * 10 + static_cast<unsigned long>(*at - '0');
            // Checking after each digit stops a long run such as "99999999999" at 999, long before
            // value could overflow.
            if (value > 255) {
                return -1;
            }
            ++at;
        }
        parts[part] = value;
    }
    if (*at != '\0' && std::isspace(static_cast<unsigned char>(*at)) == 0) {
        return -1;
    }
    *ip = htonl(static_cast<uint32_t>((parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3]));
    return 0;
}

int SWL_inet_aton(const char* text, in_addr* address) {
    unsigned long ip = 0;
    if (address == nullptr || SWL_inet_aton(text, &ip) != 0) {
        return -1;
    }
    address->s_addr = static_cast<in_addr_t>(ip);
    return 0;
}

unsigned long SWL_inet_addr(const char* text) {
    unsigned long ip = 0;
    if (SWL_inet_aton(text, &ip) != 0) {
        return static_cast<unsigned long>(-1);
    }
    return ip;
}

int SWL_inet_ntoa_r(unsigned long ip, char* text) {
    const uint32_t host = ntohl(static_cast<uint32_t>(ip));
    return std::snprintf(text, 16, "%u.%u.%u.%u", (host >> 24) & 0xFFu, (host >> 16) & 0xFFu,
                         (host >> 8) & 0xFFu, host & 0xFFu);
}

int SWL_inet_ntoa_r(in_addr address, char* text) {
    return SWL_inet_ntoa_r(address.s_addr, text);
}

// Splits "address:port" at the first colon; "*:8080" gives ip 0 and port 8080. Text without a
// colon returns 0 and leaves both outputs alone, so callers set them beforehand.
int SWL_StringAddrToDigit(const char* text, unsigned long* ip, unsigned short* port) {
    if (text == nullptr || ip == nullptr || port == nullptr) {
        return -1;
    }
    char copy[32];
    std::snprintf(copy, sizeof copy, "%s", text);
    char* colon = std::strchr(copy, ':');
    if (colon == nullptr) {
        return 0;
    }
    *colon = '\0';
    // *ip may already be replaced when the port proves bad; this copy lets a failed call leave
    // both outputs unchanged.
    const unsigned long ipOnEntry = *ip;
    if (std::strcmp(copy, "*") == 0) {
        *ip = 0;
    } else if (SWL_inet_aton(copy, ip) != 0) {
        return -1;
    }
    const char* digits = colon + 1;
    const std::size_t count = std::strlen(digits);
    unsigned long value = 0;
    // At most five digits keep value to 99999, so it cannot overflow, and the 65535 check below
    // refuses the likes of 70000.
    bool valid = count >= 1 && count <= 5;
    for (std::size_t i = 0; valid && i < count; ++i) {
        valid = std::isdigit(static_cast<unsigned char>(digits[i])) != 0;
        value = value * 10 + static_cast<unsigned long>(digits[i] - '0');
    }
    if (!valid || value > 65535) {
        *ip = ipOnEntry;
        return -1;
    }
    *port = static_cast<unsigned short>(value);
    return 0;
}

// text must hold 22 bytes: 15 for the address, a colon, five port digits and the null.
int SWL_DigitToStringAddr(unsigned long ip, unsigned short port, char* text) {
    char address[16];
    SWL_inet_ntoa_r(ip, address);
    std::snprintf(text, 22, "%s:%u", address, static_cast<unsigned>(port));
    return 0;
}
