#pragma once

// The scenario language's command table. Each row names a command, the kind it parses to, how its
// arguments are read and what playing it does; adding a command is one row here plus the function
// that plays it (the argument readers are shared where commands take the same shape of arguments).

#include "Scenario.h"
#include "SimSession.h"

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// What a command's play step works on: the session, where print writes, and the choices that the
// next start or continue uses.
struct ScenarioPlay {
    ScenarioPlay(SimSession& playedOn, std::ostream& printTo) : session(playedOn), out(printTo) {}

    SimSession& session;
    std::ostream& out;
    int mode = 1;
    long seed = 1;
    bool seedGiven = false; // app seeds from the clock unless a seed came first
    bool modeGiven = false;
    // A replay plays input on the very steps it was recorded on: after 'replay', app and input commands
    // step no frames of their own, and 'step N' counts the steps since app.
    bool exact = false;
    long long step = 0;
    // How long wait-net and wait-http wait, in wall time.
    std::chrono::milliseconds waitLimit{5000};
    std::string problem; // what the failing command did wrong, without its line

    int fail(int code, std::string what) {
        problem = std::move(what);
        return code;
    }
};

struct ScenarioVerb {
    // Reads the arguments (the words after the name) into `command`; "" when they fit, else what is wrong.
    using ReadArgs = std::string (*)(std::string_view name, const std::vector<std::string>& args,
                                     ScenarioCommand& command);
    // Plays the command; returns one of the runner's exit codes, having called ScenarioPlay::fail when
    // it is not kOk.
    using Play = int (*)(ScenarioPlay& play, const ScenarioCommand& command);
    enum class Needs {
        Nothing,     // runs before or without a game
        Game,        // needs a game running
        GameAndRest, // needs a game, and the runner lets the board come to rest after it
        Scene,       // needs a running scene (a game or any screen of the front end)
        SceneAndIdle // needs a running scene, and the runner steps frames until the scene is idle after it
    };

    std::string_view name;
    ScenarioCommand::Kind kind;
    ReadArgs readArgs;
    Play play;
    Needs needs;
};

// The row of a command name, or nullptr for a name the language does not have.
const ScenarioVerb* findScenarioVerb(std::string_view name);
// The row that parsed to `kind`.
const ScenarioVerb& scenarioVerb(ScenarioCommand::Kind kind);
