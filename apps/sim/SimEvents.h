#pragma once

#include "persistence/SoundManager.h"
#include "play/PlayServices.h"

#include <string>
#include <vector>

// Collects, in order, what a scenario made the game do: sounds, music, analytics, scores, the end of the
// game. Each event is one line of the runner's output, in the form the runner prints. The dialogs asked
// for are the game's own: the recorder notes the end of a game and passes each request on.
class SimEvents : public SoundObserver,
                  public Analytics,
                  public PlayDialogs,
                  public ScoreObserver,
                  public CreditObserver {
public:
    // Plugs itself into the sound manager and the play scene's services.
    void install();
    // Unplugs itself (only where it is still the one plugged in).
    void uninstall();

    // Adds one line of the runner's output.
    void add(std::string line) { m_lines.push_back(std::move(line)); }
    // Whether the events are written down as lines. A bot playing games by the thousand reads none of
    // them, and the lines of a whole run would pile up; the end of a game and the dialogs are handled
    // either way.
    void setRecording(bool on) { m_recording = on; }
    // The lines gathered since the last call, which empties the list.
    std::vector<std::string> take();
    const std::vector<std::string>& pending() const { return m_lines; }
    // True once the play layer declared the game over since the last reset.
    bool gameOverSeen() const { return m_gameOver; }
    void resetGameOver() { m_gameOver = false; }
    // Whether the end of a game opens the game-over dialog, as in the game started through its front door;
    // a play scene the runner set up itself shows its board to the end instead.
    void setGameOverDialog(bool open) { m_gameOverDialog = open; }

    void effectPlayed(const std::string& file) override;
    void bombEffectPlayed(const std::string& file) override;
    void musicStarted(int track) override;
    void onEvent(const std::string& event, const std::string& label) override;
    void onEventDuration(const std::string& event, const std::string& label, long value) override;
    void openPauseDialog(PlayUI* playLayer, int caterogyID, int hurdleID) override;
    void openGameOverDialog(PlayUI* playLayer, int score, int caterogyID, int hurdleID) override;
    bool showReputationDialog(engine::Node* scene, int first, int second) override;
    void scored(int groupElimit, int count, int bonus, int kind, int points) override;
    void credited(int type, int value) override;

private:
    std::vector<std::string> m_lines;
    bool m_gameOver = false;
    bool m_gameOverDialog = false;
    bool m_recording = true;
};
