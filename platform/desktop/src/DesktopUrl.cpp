/*
 * Checks that an address is plain http or https, then starts an opener program on it as a separate
 * process. The caller gets the process id at once, without a wait, so collecting the child's exit
 * status is left to it.
 */
#include "platform/desktop/DesktopUrl.h"

#include "engine/Logger.hpp"

#include <cstring>
#include <spawn.h>

extern char** environ;

namespace zelmora::platform {
namespace {

bool startsWithNoCase(const std::string& text, const char* prefix) {
    const std::size_t length = std::strlen(prefix);
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

} // namespace

bool isOpenableUrl(const std::string& url) {
    std::size_t schemeLength = 0;
    if (startsWithNoCase(url, "https://")) {
        schemeLength = 8;
    } else if (startsWithNoCase(url, "http://")) {
        schemeLength = 7;
    } else {
        return false;
    }
    if (url.size() == schemeLength) {
        return false;
    }
    // The unsigned cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
    // and get refused as control characters.
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

std::optional<pid_t> launchUrlOpener(const std::string& opener, const std::string& url) {
    if (!isOpenableUrl(url)) {
        engine::logWarning("openUrl: refused \"%s\": only http and https addresses are opened", url.c_str());
        return std::nullopt;
    }
    // An argument vector, never a shell command line: nothing in the address can become a command.
    std::string program = opener;
    // Copies, because argv wants writable char pointers and both parameters are const.
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // The error number comes back as the result, not through errno.
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        engine::logError("openUrl: cannot start %s: %s", program.c_str(), std::strerror(error));
        return std::nullopt;
    }
    return pid;
}

} // namespace zelmora::platform
