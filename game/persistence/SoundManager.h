#pragma once

#include <string>

// Something that wants to know what the game asked to hear: the scenario runner prints it, tests check it.
class SoundObserver {
public:
    virtual ~SoundObserver() = default;
    // An ordinary effect that was actually played (not muted by a switch or a running explosion).
    virtual void effectPlayed(const std::string& file) = 0;
    // An explosion sound was requested; it mutes ordinary effects until the board lifts the mark.
    virtual void bombEffectPlayed(const std::string& file) = 0;
    // A background track started.
    virtual void musicStarted(int track) = 0;
};

// The one way the game plays music and effects. It keeps the music and effect switches in the settings
// store and mutes ordinary effects while an explosion sound is playing; the sound itself is the engine's
// audio engine (the director's current one).
class SoundManager {
public:
    // Created on first use (reading the switches from the settings store), never destroyed.
    static SoundManager* getInstance();

    virtual bool getBombEffect() { return bombEffect; }
    virtual void setBombEffect(bool on) { bombEffect = on; }
    virtual bool getMusic() { return music; }
    virtual void setMusic(bool on) { music = on; }
    virtual bool getEffect() { return effect; }
    virtual void setEffect(bool on) { effect = on; }

    // Track n is "sound/bkground%d.mp3", looping, at the track's volume; nothing while music is off.
    void playBackgroundMusic(int track);
    void playEffectBtn1();
    void playEffectBtn2();
    // Plays once, unless effects are off or an explosion sound is running.
    void playEffect(const std::string& file);
    // Marks an explosion as running and plays it at full effects volume when effects are on.
    void playBombEffect(const std::string& file);
    // Writes both switches to the settings store and flushes it.
    void flushBoolToXml();
    void stopBackgroundSound();
    void pauseBackgroudSound();
    void resumeBackgroundSound();
    void pauseAllEffects();
    void resumAllEffects();
    void stopAllEffects();

    // Re-reads the switches from the settings store as a new process would (tests and the scenario runner,
    // which point the settings store at a fresh directory); the bomb mark is cleared.
    void reload();
    // Not owned; null for none.
    void setObserver(SoundObserver* observer) { m_observer = observer; }

    // Background volume of a track: 0.7 for tracks 3 and 5, 0.45 for track 4, 1.0 for the others.
    static float trackVolume(int track);

protected:
    SoundManager();
    virtual ~SoundManager() = default;

private:
    void playOnce(const std::string& file);

    bool bombEffect = false;
    bool music = true;
    bool effect = true;
    SoundObserver* m_observer = nullptr;
};
