// The desktop's current-language code, taken from the environment's locale settings.
#pragma once

namespace zelmora::platform {

// 1 for a Chinese locale name ("zh", "zh_CN.UTF-8", "zh_TW"...), 0 for any other or none.
int languageFromLocale(const char* locale);
// The code of the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set; 0 when none is.
int environmentLanguage();

} // namespace zelmora::platform
