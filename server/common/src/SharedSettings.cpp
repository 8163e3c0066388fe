/*
 * Words the message for a refused setting, quoting the value given.
 */
#include "srv/SharedSettings.h"

namespace srv {

std::string badSetting(const std::string& name, const std::string& value, const char* expected) {
    return name + ": \"" + value + "\" is not " + expected;
}

} // namespace srv
