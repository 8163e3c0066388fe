#include "platform/desktop/DesktopLanguage.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace zelmora::platform {

int languageFromLocale(const char* locale) {
    return locale != nullptr && std::strncmp(locale, "zh", 2) == 0 ? 1 : 0;
}

int environmentLanguage() {
    // The order the C library itself consults for messages; LANGUAGE is a list, its first entry leads.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return languageFromLocale(value);
        }
    }
    return 0;
}

} // namespace zelmora::platform
