#pragma once

#include "engine/AudioEngine.hpp"

#include <map>
#include <string>
#include <vector>

namespace engine {

/// The in-memory stand-in: plays nothing, keeps the state a real engine would have (track, playing,
/// paused, volumes, effect ids) and a log of every call, for tests and headless runs.
class RecordingAudioEngine : public AudioEngine {
public:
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

    const std::vector<Call>& getCalls() const { return m_calls; }
    /// The calls with that operation name, in order.
    std::vector<Call> getCalls(const std::string& operation) const;
    void clearCalls() { m_calls.clear(); }
    const std::string& getCurrentMusic() const { return m_music; }
    bool isMusicPaused() const { return m_musicPaused; }
    bool isMusicLooping() const { return m_musicLoop; }
    /// Effects started and not stopped (looping ones, or all until `stopAllEffects`).
    std::size_t getActiveEffectCount() const { return m_activeEffects.size(); }

private:
    void record(Call call) { m_calls.push_back(std::move(call)); }

    std::vector<Call> m_calls;
    std::string m_music;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    bool m_musicLoop = false;
    float m_musicVolume = 1.f;
    float m_effectsVolume = 1.f;
    unsigned m_nextEffectId = 1;
    std::map<unsigned, std::string> m_activeEffects;
};

} // namespace engine
