#pragma once

#include <string>

namespace engine {

/// Music and sound effects. File names are resource names (resolved by the backend through FileUtils).
/// The director holds the current one (`Director::getAudioEngine()`); the core's stand-in records what
/// was asked (`RecordingAudioEngine`), the desktop backend plays through SDL_mixer. Main thread only.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // ---- background music (one track at a time) ----------------------------------------------------
    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    /// Starts `file` from the beginning, replacing the current track.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    /// With `releaseData` the decoded track is dropped too.
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void rewindBackgroundMusic() = 0;
    /// True while a track plays (not paused, not stopped, not finished).
    virtual bool isBackgroundMusicPlaying() const = 0;
    /// 0 .. 1.
    virtual float getBackgroundMusicVolume() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;

    // ---- effects --------------------------------------------------------------------------------------
    /// Plays `file`; pitch 1 is normal speed, pan −1 (left) .. 1 (right), gain 0 .. 1. Returns an id for
    /// `stopEffect` and friends (0 when the effect could not be played).
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f,
                                float pan = 0.f, float gain = 1.f) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual float getEffectsVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void unloadEffect(const std::string& file) = 0;

    // ---- everything -------------------------------------------------------------------------------------
    /// Pause / resume / stop music and all effects (the app going to the background and back).
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual void stopAll() = 0;
};

} // namespace engine
