#pragma once

#include "GameState.h"
#include "SimEvents.h"
#include "SimPlatform.h"
#include "engine/Geometry.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppDelegate;
class JewelMatrixOper;
class PlayUI;

// A headless game session: one play scene at a time, or the whole front end started as the game starts,
// driven by 1/60 s frames, touches, keys and board requests.
// The scenario runner is built on it, and so is anything else that wants to play the game without a
// window (benchmarks, bots). It uses the process's director and sound manager: one session at a time.
class SimSession {
public:
    enum class Direction { Left, Right, Up, Down };
    enum class Drop { Gold, Prop, Time };

    static constexpr float kFrame = 1.f / 60.f;
    // "Until still" gives up after this much game time.
    static constexpr double kStillLimitSeconds = 120.0;

    // Points the settings store and the writable directory at `writableDir` and plugs in the event recorder.
    explicit SimSession(const std::string& writableDir);
    ~SimSession();
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    // A new game of `mode` with lrand48 seeded by `seed`; runs until still. False when no play scene could
    // be made (unknown mode) or the board did not come to rest in time.
    bool start(int mode, long seed);
    // The saved game of `mode` continued in a new play scene, as the mode selection does (a new game when
    // there is none to continue); runs until still. False as for start.
    bool continueGame(int mode);
    // What opening the pause dialog saves: best score, counters, play time and the game.
    void save();
    bool hasGame() const { return layer() != nullptr; }
    PlayUI* layer() const { return runningPlayLayer(); }
    JewelMatrixOper* board() const;

    void stepFrames(long frames);
    void stepSeconds(double seconds);
    // True when the board is still and nothing on the board layer is still moving (idle animations that
    // repeat forever do not count).
    bool isStill() const;
    // Frames until still, at most kStillLimitSeconds of game time; false when that time ran out.
    bool runUntilStill();

    // The first pair of neighbours (each cell with its right, then its upper neighbour, in index order) whose
    // swap is legal, found without changing the board: the board's own dead-board check, so stones and
    // empty cells take part in none. False when there is none.
    bool findLegalSwap(int& from, int& to) const;
    // The board's own swap request (cell indices).
    void swap(int from, int to);
    // The board's prop operation: prop `kind` (0 hammer, 1 bomb, 2 cross bomb, 3 reshuffle) on cell `tag`, as
    // the prop guide applies it; false when the board refused it.
    bool prop(int kind, int tag);
    // Attaches a drop to the piece of a cell as the refill attaches one: gold worth `value`, a prop of kind
    // `value`, or time worth `value`. False when the cell holds no piece (empty, or a stone).
    bool attachDrop(Drop drop, int tag, int value);
    // A touch that begins and ends at the centre of a cell, through the play layer's touch handling.
    void tap(int tag);
    // A touch that begins at the centre of a cell, moves in steps of 10 units for one and a half cells in
    // `direction`, and ends.
    void drag(int tag, Direction direction);
    // The centre of a cell in design-canvas (touch) coordinates.
    engine::Point cellCentreOnCanvas(int tag) const;

    // ---- the front end ------------------------------------------------------------------------------------
    // 1 Chinese, 0 English: the pictures, texts and platform language from now on.
    void setLanguage(int code);
    // Starts the game as the desktop does (application object, preloads, start scene) and runs until the
    // scene is idle; the generator gets `seed`, or the clock when none is given. False when no scene came
    // up in time. A second launch ends the first game as its process would end, and starts again.
    // With `firstMode` 1 to 3 a new game of that mode comes instead of the start scene. Without `untilIdle`
    // no frame runs (a replay steps them itself).
    bool launchApp(std::optional<long> seed, int firstMode = 0, bool untilIdle = true);
    // Text drawn with the system's fonts, as the desktop draws it (a fixed-metric stand-in otherwise, so
    // that play scenes print the same everywhere); launchApp does this itself.
    void useSystemFonts();
    bool hasScene() const;
    // A press and a release at design-canvas coordinates.
    void touch(const engine::Point& at);
    // The pieces of a gesture; move and release are false when no touch is down.
    void press(const engine::Point& at);
    bool move(const engine::Point& at);
    bool release(const engine::Point& at);
    // The touch taken away (dragged off the window), false when none is down.
    bool cancel(const engine::Point& at);
    void keyBack();
    // Text typed on the keyboard (UTF-8), for the field attached to it, one character at a time.
    void type(const std::string& text);
    // The app going to the background and coming back, as the platform reports it.
    void background();
    void foreground();
    // Nothing left to happen by itself: no scene change or preload waiting, no action that will end by
    // itself running on an unfrozen node, the board (if any) still or frozen. With the frame loop stopped
    // (in the background) nothing can happen, so that is idle too.
    bool isIdle() const;
    // At least one frame, then frames until idle, at most kStillLimitSeconds of game time.
    bool runUntilIdle();
    // Steps frames until the ranking worker has nothing queued or in flight after a frame, so that the
    // screens have read what it answered; false when it was still busy after `limit` of wall time. The
    // frames are stepped only while the worker is idle (one each time it falls idle), so a scenario
    // steps the same frames however fast the server answers.
    bool waitNet(std::chrono::milliseconds limit);
    // Stops the ranking worker, cutting off the exchange in progress: for a run that ends because
    // waitNet gave up.
    void stopNetAtOnce();
    // Steps frames until no more-games icon is on its way; false when some still were after `limit`.
    bool waitHttp(std::chrono::milliseconds limit);
    // The lines print adds: the scene's main layer, the dialogs above it, the counters.
    std::vector<std::string> describeFrontend() const { return describeScreens(); }
    // "label TEXT" for every visible label of the top-most dialog (of the main layer when none is open).
    std::vector<std::string> describeLabels() const { return ::describeLabels(); }

    // Writes `bytes` as the file `name` of the writable folder; "" on success, else what went wrong.
    std::string writeFile(const std::string& name, const std::string& bytes) const;

    // Draws the running scene as it stands (no time passes) and writes it as a PNG; "" on success, else what
    // went wrong.
    std::string snapshot(const std::string& pngPath) const;

    // The state block of the runner's print command (without the events).
    std::vector<std::string> describe() const { return describePlay(); }
    SimEvents& events() { return m_events; }

private:
    bool enterPlayScene(int mode, bool newGame);
    // One frame, after every preload asked for so far has been decoded, so that their completions come
    // at the same frame on every run.
    void frame();

    SimEvents m_events;
    SimPlatform m_platform{m_events};
    std::unique_ptr<AppDelegate> m_app;
    int m_nextTouchId = 0;
    int m_gestureTouch = -1; // the touch of press/move/release while it is down
};
