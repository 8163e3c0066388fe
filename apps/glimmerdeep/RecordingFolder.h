#pragma once

#include <string>

// With "RecordGames" on in the settings store, every game is recorded into the "recordings" folder of the
// writable folder, and only the last few recordings are kept.
inline constexpr const char* kRecordGamesKey = "RecordGames";
inline constexpr int kRecordingsKept = 5;

// The file for this game's recording when the setting is on (the folder made, the oldest recordings beyond
// the last few removed to make room); "" when it is off or the folder cannot be made.
std::string automaticRecordingPath(const std::string& writableDir);
