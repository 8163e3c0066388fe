#pragma once

#include <string>
#include <vector>

// One command of a scenario file, with the line it came from so that run-time errors can name it.
struct ScenarioCommand {
    enum class Kind {
        Mode,
        Seed,
        Start,
        Board,
        Swap,
        Tap,
        Drag,
        Frames,
        Seconds,
        Print,
        Snapshot,
        Prop,
        Save,
        Continue,
        Drop,
        // The front end.
        App,
        Language,
        Touch,
        Press,
        Move,
        Release,
        KeyBack,
        Background,
        Foreground,
        // The ranking service.
        WaitNet,
        // Replays of games recorded in the window.
        Replay,
        Step,
        Cancel,
        File,
        // Text from the keyboard.
        Type,
        // The more-games icons.
        WaitHttp
    };

    Kind kind = Kind::Print;
    int line = 0;
    long long number = 0;  // mode, seed, first cell, frame count
    int second = 0;        // second cell of a swap, prop kind of a prop, value of a drop
    double seconds = 0.0;  // seconds to step
    std::string direction; // left, right, up or down for a drag
    std::string
        file; // where a snapshot goes; the word a type command types; the name of a file a replay starts with
    std::string drop; // gold, prop or time for a drop
    float x = 0.f;    // design-canvas point of a touch, press, move or release
    float y = 0.f;
    int language = 1;    // 1 Chinese, 0 English
    std::string bytes;   // what a file command writes
    bool labels = false; // print labels rather than the state
    // Cell tokens of a board command, top row first; each token is checked when the board is parsed.
    std::vector<std::vector<std::string>> rows;
};

struct ScenarioParseResult {
    bool ok = false;
    std::string error; // "line N: what is wrong" when ok is false
    std::vector<ScenarioCommand> commands;
};

// Parses a whole scenario text. Comments start with '#', blank lines are ignored; every other line is one
// command. Board dimensions are not known here (they depend on the mode), so only the tokens are checked.
ScenarioParseResult parseScenario(const std::string& text);

// Parses one of the front end's commands (app, language, touch, press, move, release, key, background,
// foreground, print labels). False when `words` is not one of them; otherwise true, with `error` set when
// the command is malformed.
bool parseFrontendCommand(const std::vector<std::string>& words, ScenarioCommand& command,
                          std::string& error);

// True when the token names something a board command may place: 1-6 with an optional h, v or a suffix,
// C, or S1-S3.
bool isPlaceableCellToken(const std::string& token);
