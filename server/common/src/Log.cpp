#include "srv/Log.h"

#include <algorithm>
#include <cstdio>

namespace srv {

std::string maskDeviceId(std::string_view deviceId) {
    // Never more than a third of the id, so that even a short id is not shown whole.
    size_t shown = std::min<size_t>(4, deviceId.size() / 3);
    std::string masked;
    for (size_t i = 0; i < shown; ++i) {
        unsigned char c = static_cast<unsigned char>(deviceId[i]);
        masked += (c >= 0x21 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    masked += "...(" + std::to_string(deviceId.size()) + ")";
    return masked;
}

std::string printable(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size() && i < 64; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    if (text.size() > 64)
        out += "...";
    return out;
}

} // namespace srv
