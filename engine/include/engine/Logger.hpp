#pragma once

// The engine logs through the project's one logger (base/Log.h); these names let engine code and its
// users write engine::logError and the like.

#include "base/Log.h"

namespace engine {

using base::logDebug;
using base::logError;
using base::Logger;
using base::logInfo;
using base::LogLevel;
using base::logWarning;

} // namespace engine
