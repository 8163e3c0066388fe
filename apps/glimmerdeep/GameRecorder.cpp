#include "GameRecorder.h"

#include "GameState.h"
#include "Recording.h"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListenerKeyboard.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/KeyCode.hpp"
#include "engine/Touch.hpp"
#include "persistence/FilePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// The files the game reads as it starts: its database (counters, best scores), the saved game of each mode
// and the settings (first play, play times, sound switches).
constexpr const char* kStartingFiles[] = {"glomzerDB", "deadrockinfo.txt", "exploreinfo.txt",
                                          "againsttime.txt", "settings.json"};

// The recorder hears input before anything else and takes nothing away from the game.
constexpr int kFirstPriority = -1'000'000;

std::string pointText(const engine::Point& at) {
    char text[64];
    // Nine digits bring a float back exactly.
    std::snprintf(text, sizeof text, "%.9g %.9g", static_cast<double>(at.x), static_cast<double>(at.y));
    return text;
}

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

} // namespace

bool GameRecorder::open(const std::string& path, std::string& error) {
    m_out.open(path, std::ios::out | std::ios::trunc);
    if (!m_out) {
        error = "cannot write the recording " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

void GameRecorder::begin(long seed, int firstMode, const std::string& writableDir) {
    m_out << "# a game recorded by glimmerdeep: glimmerdeep-sim --check FILE replays it\n"
          << "replay\nseed " << seed << '\n';
    if (firstMode != 0) {
        m_out << "mode " << firstMode << '\n';
    }
    for (const char* name : kStartingFiles) {
        std::ifstream in(writableDir + name, std::ios::binary);
        if (!in) {
            continue;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        m_out << "file " << name << ' ' << hexBytes(bytes.str()) << '\n';
    }
    m_out.flush();
}

void GameRecorder::launched() {
    m_out << "language " << (FilePath::getLanguageType() == 1 ? "zh" : "en") << "\napp\n";
    m_out.flush();
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        input("press", touch->getLocation());
        return true;
    };
    touches->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        input("move", touch->getLocation());
    };
    touches->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        input("release", touch->getLocation());
    };
    // A touch is taken away when it leaves the canvas; the replay has it end at the canvas's edge, where
    // the window saw it last (the widgets that hear it look only at its end, not at where).
    touches->onTouchCancelled = [this](engine::Touch* touch, engine::Event*) {
        const engine::Point at = touch->getLocation();
        input("cancel", engine::Point(std::clamp(at.x, 0.f, 720.f), std::clamp(at.y, 0.f, 1280.f)));
    };
    // The game answers the back key when it is let go.
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) {
            input("key back");
        }
    };
    m_touches.reset(touches);
    m_keys.reset(keys);
    dispatcher()->addEventListenerWithFixedPriority(touches, kFirstPriority);
    dispatcher()->addEventListenerWithFixedPriority(keys, kFirstPriority);
}

void GameRecorder::background() {
    input("background");
}

void GameRecorder::foreground() {
    input("foreground");
}

void GameRecorder::input(const std::string& what, const engine::Point& at) {
    input(what + ' ' + pointText(at));
}

void GameRecorder::input(const std::string& line) {
    if (m_step != m_lastInputStep) {
        m_out << "step " << m_step << '\n';
        m_lastInputStep = m_step;
    }
    m_out << line << '\n';
    m_unflushed = true;
}

void GameRecorder::stepTaken() {
    ++m_step;
    if (m_unflushed) {
        m_out.flush();
        m_unflushed = false;
    }
}

void GameRecorder::finish() {
    if (m_touches) {
        dispatcher()->removeEventListener(m_touches.get());
        dispatcher()->removeEventListener(m_keys.get());
        m_touches.reset();
        m_keys.reset();
    }
    m_out << "step " << m_step << "\n# the state the game ended in\n";
    for (const std::string& line : describeState()) {
        m_out << kStateLinePrefix << line << '\n';
    }
    m_out.flush();
}

bool RecordingDelegate::applicationDidFinishLaunching() {
    const bool launched = m_game->applicationDidFinishLaunching();
    if (launched) {
        m_recorder.launched();
    }
    return launched;
}

void RecordingDelegate::applicationDidEnterBackground() {
    m_recorder.background();
    m_game->applicationDidEnterBackground();
}

void RecordingDelegate::applicationWillEnterForeground() {
    m_recorder.foreground();
    m_game->applicationWillEnterForeground();
}

void RecordingDelegate::applicationWillTerminate() {
    m_recorder.finish();
    m_game->applicationWillTerminate();
}
