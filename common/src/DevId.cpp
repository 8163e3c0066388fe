#include "common/DevId.h"

#include "engine/SettingsStore.hpp"

#include <random>

namespace zelmora::common {
namespace {

constexpr const char* kDevIdKey = "DevId";

DevIdSource& installedSource() {
    static DevIdSource source;
    return source;
}

std::string randomHex(std::size_t digits) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string text;
    text.reserve(digits);
    while (text.size() < digits) {
        unsigned int word = device();
        for (int i = 0; i < 8 && text.size() < digits; ++i, word >>= 4) {
            text.push_back(kHex[word & 0xF]);
        }
    }
    return text;
}

} // namespace

std::string desktopGUID() {
    std::string id = randomHex(32);
    id[12] = '4';                                            // version 4: random
    id[16] = "89ab"[static_cast<unsigned char>(id[16]) % 4]; // the variant bits 10
    for (const std::size_t dash : {20u, 16u, 12u, 8u}) {
        id.insert(dash, 1, '-');
    }
    return id;
}

std::string getDevId() {
    const DevIdSource& source = installedSource();
    return source ? source() : desktopDevId();
}

void setDevIdSource(DevIdSource source) {
    installedSource() = std::move(source);
}

std::string desktopDevId() {
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    std::string id = settings.getStringForKey(kDevIdKey);
    if (id.empty()) {
        id = randomHex(32);
        settings.setStringForKey(kDevIdKey, id);
        // The server binds the player's user id to this id: it must outlive a crash. A failed flush is
        // logged and the id stays in memory for the next one.
        (void)settings.flush();
    }
    return id;
}

} // namespace zelmora::common
