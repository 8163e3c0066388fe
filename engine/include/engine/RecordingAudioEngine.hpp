#pragma once

#include "engine/AudioEngine.hpp"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace engine {

/// The in-memory stand-in: plays nothing, keeps the state a real engine would have (track, playing,
/// paused, volumes, effect ids) and a log of the latest calls, for tests and headless runs. A headless
/// run may play for hours, so both are bounded: the log keeps the newest `MAX_CALLS` calls, and of the
/// effects started and never stopped the oldest one-shots are let go past `MAX_ACTIVE_EFFECTS`, as a
/// real mixer's one-shot effects end by themselves.
class RecordingAudioEngine : public AudioEngine {
public:
    static constexpr std::size_t MAX_CALLS = 4096;
    static constexpr std::size_t MAX_ACTIVE_EFFECTS = 256;

    /// One call, e.g. {"playEffect", "sound/falldown.wav", loop false, pitch 1, pan 0, gain 1}.
    struct Call {
        std::string operation;
        std::string file;
        bool loop = false;
        float pitch = 1.f;
        float pan = 0.f;
        float gain = 1.f;
        float volume = 0.f;
        unsigned id = 0;
    };

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    float getBackgroundMusicVolume() const override { return m_musicVolume; }
    void setBackgroundMusicVolume(float volume) override;

    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                        float gain = 1.f) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    float getEffectsVolume() const override { return m_effectsVolume; }
    void setEffectsVolume(float volume) override;
    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;

    void pauseAll() override;
    void resumeAll() override;
    void stopAll() override;

    /// The calls with that operation name, in order (of the newest `MAX_CALLS` calls).
    std::vector<Call> getCalls(const std::string& operation) const;
    void clearCalls();
    const std::string& getCurrentMusic() const { return m_music; }
    bool isMusicPaused() const { return m_musicPaused; }
    bool isMusicLooping() const { return m_musicLoop; }
    /// Effects started and not stopped (looping ones, or all until `stopAllEffects`, of which one-shots
    /// count only up to `MAX_ACTIVE_EFFECTS`).
    std::size_t getActiveEffectCount() const { return m_oneShots.size() + m_loops.size(); }

private:
    /// The next entry of the log, reset to a call of `operation` for the caller to fill in. Once the log
    /// is full the oldest entry is reused, strings and all, so a long run stops allocating for it.
    Call& record(const char* operation);
    void forgetEffect(unsigned id);

    std::vector<Call> m_calls; // a ring once full: the oldest call is at m_oldest
    std::size_t m_oldest = 0;
    std::string m_music;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    bool m_musicLoop = false;
    float m_musicVolume = 1.f;
    float m_effectsVolume = 1.f;
    unsigned m_nextEffectId = 1;
    std::deque<unsigned> m_oneShots; // ids in the order they started
    std::vector<unsigned> m_loops;
};

} // namespace engine
