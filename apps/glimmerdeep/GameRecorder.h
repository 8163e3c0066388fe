#pragma once

#include "engine/ApplicationDelegate.hpp"
#include "engine/EventListener.hpp"
#include "engine/Geometry.hpp"
#include "engine/RefPtr.hpp"
#include "engine/desktop/StepLoop.hpp"

#include <fstream>
#include <memory>
#include <string>

// Writes the game played in the window as a scenario the runner replays exactly (glimmerdeep-sim --check):
// the seed, the player's files as they were when the game started (the counters, best scores, saved games
// and settings live there), the language, then every touch, back key and trip to the background on the
// logic step it came on, and at the end the state the game shows. Each step that had input is flushed, so
// that a recording of a game that was killed still replays up to there.
class GameRecorder : public engine::desktop::StepObserver {
public:
    // False, with what went wrong, when `path` cannot be written.
    bool open(const std::string& path, std::string& error);
    // Before the game is made: the seed it will use, the mode it goes straight into (0: the start scene), and
    // the files of `writableDir` it reads as it starts.
    void begin(long seed, int firstMode, const std::string& writableDir);
    // Once the game has launched: its language, and from now on its input.
    void launched();
    void background();
    void foreground();
    // The steps run since the last input, and the state the game ends in.
    void finish();

    void stepTaken() override;

private:
    void input(const std::string& what, const engine::Point& at);
    void input(const std::string& line);

    std::ofstream m_out;
    long long m_step = 0;
    long long m_lastInputStep = -1; // the step that last got a 'step' line
    bool m_unflushed = false;
    engine::RefPtr<engine::EventListener> m_touches;
    engine::RefPtr<engine::EventListener> m_keys;
};

// The game's own delegate, with the recorder told of the launch, the trips to the background and the end.
class RecordingDelegate : public engine::ApplicationDelegate {
public:
    RecordingDelegate(std::unique_ptr<engine::ApplicationDelegate> game, GameRecorder& recorder)
        : m_game(std::move(game)), m_recorder(recorder) {}
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;

private:
    std::unique_ptr<engine::ApplicationDelegate> m_game;
    GameRecorder& m_recorder;
};
