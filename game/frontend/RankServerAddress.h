#pragma once

#include "netlib/NetSettings.h"

// Where the game finds the ranking server: the settings "RankServerHost" (default "127.0.0.1") and
// "RankServerPort" (default 6600) of the settings store, overridden by GLIMMERDEEP_RANK_HOST and
// GLIMMERDEEP_RANK_PORT where those are set. A stored port outside 1 to 65535 is logged and 6600 used.
netlib::RankServerSettings rankServerAddress();
