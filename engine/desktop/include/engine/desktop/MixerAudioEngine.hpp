#pragma once

#include "engine/AudioEngine.hpp"

#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::desktop {

// Music and effects through SDL_mixer: one background track (its own volume) and effects on 32 channels, more
// when a burst of effects needs them, up to 256 at once (one effects volume, times each effect's gain). File
// names are resource names resolved through FileUtils; a missing or undecodable file is logged and plays
// nothing. Without an audio device (none found, or SDL_mixer cannot open it) every call is a logged no-op, so
// the game runs silent rather than failing. SDL_mixer cannot change pitch: effects always play at their own
// speed. Main thread only.
class MixerAudioEngine : public AudioEngine {
public:
    MixerAudioEngine();
    ~MixerAudioEngine() override;
    MixerAudioEngine(const MixerAudioEngine&) = delete;
    MixerAudioEngine& operator=(const MixerAudioEngine&) = delete;

    // False when no audio device could be opened.
    bool isReady() const { return m_ready; }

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

    // True while the effect with that id is still sounding (paused counts).
    bool isEffectPlaying(unsigned id) const;

private:
    Mix_Music* loadMusic(const std::string& file);
    Mix_Chunk* loadChunk(const std::string& file);
    // The channel of a live effect id, or -1.
    int channelOf(unsigned id) const;
    void applyChannelVolume(int channel);

    bool m_ready = false;
    Mix_Music* m_music = nullptr;
    std::string m_musicFile; // the resource name m_music was loaded from
    float m_musicVolume = 1.f;
    float m_effectsVolume = 1.f;
    std::map<std::string, Mix_Chunk*> m_chunks; // by resource name
    // Per channel: the effect id it plays (0: none yet) and that effect's gain. A channel is reused by
    // later effects, so an id is only live while its channel still names it.
    std::vector<unsigned> m_channelIds;
    std::vector<float> m_channelGains;
    unsigned m_nextId = 0;
};

} // namespace engine::desktop
