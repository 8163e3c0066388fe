#pragma once

#include "Scenario.h"

#include <string>
#include <vector>

// A game recorded in the window is a scenario of its own: 'replay', the seed, the language, the player's
// files as they were, 'app', then each input on the step it came ('step N'), and at the end the state the
// game showed, as comment lines that start with kStateLinePrefix.
inline constexpr const char* kStateLinePrefix = "#= ";

// `bytes` as lower-case hexadecimal digits, as the file command reads them.
std::string hexBytes(const std::string& bytes);

struct RecordingReadResult {
    bool ok = false;
    std::string error; // "line N: what is wrong" when ok is false
    std::vector<ScenarioCommand> commands;
    std::vector<std::string> state; // the recorded state lines, without their prefix
};

// Reads a recording. A last line without its end of line (a game killed while writing) is left out. Beyond
// what any scenario must be, a recording is refused before anything is played when a point lies off the
// 720 x 1280 canvas or a step comes before the one reached already, naming the line.
RecordingReadResult readRecording(const std::string& text);

// "" when the replayed state is the recorded one, else the first line that differs.
std::string firstDifference(const std::vector<std::string>& recorded,
                            const std::vector<std::string>& replayed);
