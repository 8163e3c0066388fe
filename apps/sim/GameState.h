#pragma once

#include <string>
#include <vector>

class PlayUI;

// What the running scene shows, as the scenario runner's print writes it. A window that records a game
// writes the same lines at the end, so that a replay can be compared with the game that was played.

// The play layer of the running scene, or null when no game is running.
PlayUI* runningPlayLayer();
// The state block of a running game: score, counters, mode, board.
std::vector<std::string> describePlay();
// The scene's main layer, the dialogs above it, the counters.
std::vector<std::string> describeScreens();
// "label TEXT" for every visible label of the top-most dialog (of the main layer when none is open).
std::vector<std::string> describeLabels();
// What a recording ends with and a replay is checked against: the game's block (when one runs), then the
// screens.
std::vector<std::string> describeState();
