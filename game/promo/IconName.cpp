/*
 * Makes file names for downloaded icons and checks such names when they are read back.
 * safeIconName uses a hash of the address instead of its text, and only for data that loads as an
 * image; isSafeIconName accepts just the form built there, so the two must change together.
 */
#include "promo/IconName.h"

#include "engine/Image.hpp"

#include <cstdint>
#include <cstdio>

namespace {

constexpr std::size_t kMaxNameBytes = 255;
// Icons are drawn at 150 points; anything larger than this is no icon.
constexpr std::size_t kMaxIconBytes = std::size_t(2) << 20;
constexpr const char* kPrefix = "icon_";
constexpr std::size_t kHashDigits = 16;

// 64-bit FNV-1a: stable across runs and builds, so the same address finds the same file.
std::uint64_t hashOf(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : text) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

} // namespace

// Keeps what follows the last slash: "a/b.png" gives "b.png", text without a slash stays whole,
// and a trailing slash gives an empty name.
std::string GetPicNameFromUrl(const std::string& url) {
    const std::size_t slash = url.rfind('/');
    const std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    return name.substr(0, kMaxNameBytes);
}

std::string safeIconName(const std::string& url, const std::vector<char>& picture) {
    // Also ensures that the four signature bytes read below exist.
    if (picture.size() < 4 || picture.size() > kMaxIconBytes) {
        return {};
    }
    engine::Image image;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.data());
    if (!image.loadFromMemory(bytes, picture.size())) {
        return {};
    }
    const bool png = bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
    char name[64];
    // Zero padding fixes the length at 5 + 16 + 4 = 25 characters, as isSafeIconName expects.
    std::snprintf(name, sizeof name, "%s%016llx%s", kPrefix, static_cast<unsigned long long>(hashOf(url)),
                  png ? ".png" : ".jpg");
    return name;
}

bool isSafeIconName(const std::string& name) {
    const std::size_t prefix = std::char_traits<char>::length(kPrefix);
    // The length is tested first so that the digit loop stays within the name.
    if (name.size() != prefix + kHashDigits + 4 || name.compare(0, prefix, kPrefix) != 0) {
        return false;
    }
    for (std::size_t i = prefix; i < prefix + kHashDigits; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    const std::string extension = name.substr(prefix + kHashDigits);
    return extension == ".png" || extension == ".jpg";
}
