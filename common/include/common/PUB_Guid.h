// A new unique id for the global PUB_ family.
#pragma once

#include <string>

// The platform's new unique id (on Android from the Java layer, on the desktop from the system's random
// source); an empty text when the platform cannot make one. Any thread where the platform allows it.
std::string PUB_createGUID();
