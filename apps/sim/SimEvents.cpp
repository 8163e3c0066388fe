/*
 * Turns the game's callbacks into text lines, one per event, appended to a single list in the
 * order the calls arrive. Installing puts this object in the sound manager's observer slot and the
 * play services' slots; from then on the game drives it, and the session's owner drains the list
 * with take. Turning recording off silences the lines of these callbacks only: the game-over flag
 * is still set and dialog requests still go through.
 */
#include "SimEvents.h"

#include "board/JewelKinds.h"
#include "frontend/GameDialogs.h"
#include "play/PlayUI.h"

// The slots hold plain pointers to this object and whatever they held before is overwritten, so
// uninstall must run before the object is destroyed.
void SimEvents::install() {
    SoundManager::getInstance()->setObserver(this);
    PlayServices& services = playServices();
    services.analytics = this;
    services.dialogs = this;
    services.scoreObserver = this;
    services.creditObserver = this;
}

void SimEvents::uninstall() {
    PlayServices& services = playServices();
    // Each service slot is compared first, so a recorder installed later keeps the slots it took
    // over.
    if (services.analytics == this) {
        services.analytics = nullptr;
    }
    if (services.dialogs == this) {
        services.dialogs = nullptr;
    }
    if (services.scoreObserver == this) {
        services.scoreObserver = nullptr;
    }
    if (services.creditObserver == this) {
        services.creditObserver = nullptr;
    }
    SoundManager::getInstance()->setObserver(nullptr);
}

std::vector<std::string> SimEvents::take() {
    std::vector<std::string> lines;
    // Swapping with a fresh vector hands over the lines without copying them and leaves the member
    // empty for the next batch.
    lines.swap(m_lines);
    return lines;
}

void SimEvents::effectPlayed(const std::string& file) {
    if (!m_recording) {
        return;
    }
    m_lines.push_back("sound " + file);
}

void SimEvents::bombEffectPlayed(const std::string& file) {
    if (!m_recording) {
        return;
    }
    m_lines.push_back("bomb " + file);
}

void SimEvents::musicStarted(int track) {
    if (!m_recording) {
        return;
    }
    m_lines.push_back("music " + std::to_string(track));
}

void SimEvents::onEvent(const std::string& event, const std::string& label) {
    if (!m_recording) {
        return;
    }
    // An empty label still leaves its separating space at the end of the line.
    m_lines.push_back("analytics " + event + " " + label);
}

void SimEvents::onEventDuration(const std::string& event, const std::string& label, long value) {
    if (!m_recording) {
        return;
    }
    m_lines.push_back("analytics " + event + " " + label + " " + std::to_string(value));
}

// Opening the pause dialog is not an event of the format; the dialog shows in print's dialogs line.
void SimEvents::openPauseDialog(PlayUI* playLayer, int caterogyID, int hurdleID) {
    gameDialogs().openPauseDialog(playLayer, caterogyID, hurdleID);
}

void SimEvents::openGameOverDialog(PlayUI* playLayer, int score, int caterogyID, int hurdleID) {
    if (m_recording) {
        m_lines.push_back("gameover");
    }
    // Set outside the recording check so that gameOverSeen works in silent runs too; it stays true
    // until resetGameOver, which the session calls before it creates a play scene.
    m_gameOver = true;
    if (m_gameOverDialog) {
        gameDialogs().openGameOverDialog(playLayer, score, caterogyID, hurdleID);
    } else if (playLayer != nullptr) {
        // What the dialog stores as it opens; the board stays in view for the scenario.
        playLayer->writeHighScoreAndSaveGameInfo();
    }
}

bool SimEvents::showReputationDialog(engine::Node* scene, int first, int second) {
    return gameDialogs().showReputationDialog(scene, first, second);
}

void SimEvents::scored(int groupElimit, int count, int bonus, int kind, int points) {
    if (!m_recording) {
        return;
    }
    // The numbers keep the parameter order: scored(3, 4, 0, 2, 120) gives "score 3 4 0 2 120".
    m_lines.push_back("score " + std::to_string(groupElimit) + " " + std::to_string(count) + " " +
                      std::to_string(bonus) + " " + std::to_string(kind) + " " + std::to_string(points));
}

// A drop reached its counter: "credit gold V", "credit prop K" or "credit time V", as it arrives.
void SimEvents::credited(int type, int value) {
    if (!m_recording) {
        return;
    }
    // Any type other than gold or prop is written as time.
    const char* what = type == kDropGold ? "gold" : type == kDropProp ? "prop" : "time";
    m_lines.push_back(std::string("credit ") + what + " " + std::to_string(value));
}
