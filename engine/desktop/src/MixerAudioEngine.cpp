/*
 * Plays one music track and many overlapping sound effects through SDL_mixer. Effects are decoded
 * once and cached by file name, while only one track is held at a time. A started effect gets a
 * numeric id, which m_channelIds ties to the mixer channel it runs on; m_channelGains holds that
 * channel's own loudness at the same index. If the audio device could not be opened, m_ready stays
 * false and the playing calls do nothing.
 */
#include "engine/desktop/MixerAudioEngine.hpp"

#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

namespace engine::desktop {

namespace {

constexpr int kChannels = 32;
constexpr int kMaxChannels = 256;

// The mixer counts volume from 0 to 128, so 0.5 becomes 64.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

} // namespace

MixerAudioEngine::MixerAudioEngine() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logError("MixerAudioEngine: no audio: %s", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logError("MixerAudioEngine: cannot open the audio device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Both tables are sized by what the mixer really allocated, so a channel number can index them
    // directly.
    const int channels = Mix_AllocateChannels(kChannels);
    m_channelIds.assign(static_cast<std::size_t>(channels), 0);
    m_channelGains.assign(static_cast<std::size_t>(channels), 1.f);
    m_ready = true;
}

MixerAudioEngine::~MixerAudioEngine() {
    if (!m_ready) {
        return;
    }
    // Playback stops before the sounds are freed, and they are freed while the device is still
    // open, since the mixer reads their memory until then.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (m_music != nullptr) {
        Mix_FreeMusic(m_music);
    }
    for (auto& [name, chunk] : m_chunks) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Shuts SDL down only when no other subsystem, such as the window's video, is still running.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}

// Returns the held track if it is the one asked for, otherwise loads the new one and replaces the
// old. The old track is freed only after the new one has loaded, so a failure here leaves it
// playing and the caller decides what to do.
Mix_Music* MixerAudioEngine::loadMusic(const std::string& file) {
    if (m_music != nullptr && m_musicFile == file) {
        return m_music;
    }
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        logWarning("MixerAudioEngine: music %s not found", file.c_str());
        return nullptr;
    }
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music == nullptr) {
        logWarning("MixerAudioEngine: cannot decode music %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    Mix_HaltMusic();
    if (m_music != nullptr) {
        Mix_FreeMusic(m_music);
    }
    m_music = music;
    m_musicFile = file;
    return m_music;
}

// The cache key is the name as requested, not the resolved path. Failures are not cached, so a
// missing file is looked up and logged again at the next request.
Mix_Chunk* MixerAudioEngine::loadChunk(const std::string& file) {
    if (auto it = m_chunks.find(file); it != m_chunks.end()) {
        return it->second;
    }
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        logWarning("MixerAudioEngine: effect %s not found", file.c_str());
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        logWarning("MixerAudioEngine: cannot decode effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    m_chunks[file] = chunk;
    return chunk;
}

void MixerAudioEngine::preloadBackgroundMusic(const std::string& file) {
    // Loading replaces the held track and would cut off one that is running. A paused track counts
    // as playing here, so it is spared too.
    if (m_ready && Mix_PlayingMusic() == 0) {
        loadMusic(file);
    }
}

void MixerAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (!m_ready) {
        return;
    }
    Mix_Music* music = loadMusic(file);
    if (music == nullptr) {
        Mix_HaltMusic(); // the old track would otherwise go on under the new scene
        return;
    }
    Mix_VolumeMusic(mixerVolume(m_musicVolume));
    // Here the count is the number of times to play, so once is 1; for Mix_PlayChannel it is the
    // number of repeats, so once is 0.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        logWarning("MixerAudioEngine: cannot play music %s: %s", file.c_str(), Mix_GetError());
    }
}

void MixerAudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!m_ready) {
        return;
    }
    Mix_HaltMusic();
    if (releaseData && m_music != nullptr) {
        Mix_FreeMusic(m_music);
        m_music = nullptr;
        m_musicFile.clear();
    }
}

void MixerAudioEngine::pauseBackgroundMusic() {
    if (m_ready) {
        Mix_PauseMusic();
    }
}

void MixerAudioEngine::resumeBackgroundMusic() {
    if (m_ready) {
        Mix_ResumeMusic();
    }
}

void MixerAudioEngine::rewindBackgroundMusic() {
    if (m_ready && Mix_PlayingMusic() != 0) {
        Mix_RewindMusic();
    }
}

bool MixerAudioEngine::isBackgroundMusicPlaying() const {
    // Mix_PlayingMusic also reports a paused track, hence the second test.
    return m_ready && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void MixerAudioEngine::setBackgroundMusicVolume(float volume) {
    // The volume is kept even without a device or a track; playBackgroundMusic applies it again at
    // each start.
    m_musicVolume = std::clamp(volume, 0.f, 1.f);
    if (m_ready) {
        Mix_VolumeMusic(mixerVolume(m_musicVolume));
    }
}

// Starts an effect and returns its id, or 0 when nothing was started. The pitch is ignored.
unsigned MixerAudioEngine::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                      float gain) {
    if (!m_ready) {
        return 0;
    }
    Mix_Chunk* chunk = loadChunk(file);
    if (chunk == nullptr) {
        return 0;
    }
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // No channel was free, so the number doubles, from 32 up to 256, and the play is tried once
    // more. Sounds already running keep their channels.
    if (channel < 0 && static_cast<int>(m_channelIds.size()) < kMaxChannels) {
        // A cascade can start dozens of bursts in one frame: make room rather than drop them.
        const int channels = Mix_AllocateChannels(static_cast<int>(m_channelIds.size()) * 2);
        m_channelIds.resize(static_cast<std::size_t>(channels), 0);
        m_channelGains.resize(static_cast<std::size_t>(channels), 1.f);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= static_cast<int>(m_channelIds.size())) {
        logWarning("MixerAudioEngine: no free channel for %s", file.c_str());
        return 0;
    }
    const auto index = static_cast<std::size_t>(channel);
    // Overwriting the entry makes the id of the channel's previous sound invalid, so an old id
    // cannot stop or pause the new sound.
    m_channelIds[index] = ++m_nextId;
    m_channelGains[index] = std::clamp(gain, 0.f, 1.f);
    // A channel keeps the volume of its last sound, so it has to be set again for this one.
    applyChannelVolume(channel);
    // Panning only turns down the far side: 0.5 gives left 128 and right 255, and 0 leaves both at
    // 255.
    const float p = std::clamp(pan, -1.f, 1.f);
    const auto left = static_cast<Uint8>(std::lround(255.f * (p > 0.f ? 1.f - p : 1.f)));
    const auto right = static_cast<Uint8>(std::lround(255.f * (p < 0.f ? 1.f + p : 1.f)));
    Mix_SetPanning(channel, left, right);
    return m_nextId;
}

// Finds the channel of a sound that has not ended, or -1. Entries are not cleared when a sound
// ends, so the mixer is asked as well. A paused sound still counts as playing, which is what lets
// resumeEffect find it.
int MixerAudioEngine::channelOf(unsigned id) const {
    if (id == 0) {
        return -1;
    }
    for (std::size_t i = 0; i < m_channelIds.size(); ++i) {
        if (m_channelIds[i] == id) {
            return Mix_Playing(static_cast<int>(i)) != 0 ? static_cast<int>(i) : -1;
        }
    }
    return -1;
}

void MixerAudioEngine::applyChannelVolume(int channel) {
    // The overall volume and the sound's own gain multiply: 0.5 and 0.5 give 0.25, or 32 for the
    // mixer.
    Mix_Volume(channel, mixerVolume(m_effectsVolume * m_channelGains[static_cast<std::size_t>(channel)]));
}

bool MixerAudioEngine::isEffectPlaying(unsigned id) const {
    return m_ready && channelOf(id) >= 0;
}

void MixerAudioEngine::stopEffect(unsigned id) {
    if (const int channel = m_ready ? channelOf(id) : -1; channel >= 0) {
        Mix_HaltChannel(channel);
    }
}

void MixerAudioEngine::pauseEffect(unsigned id) {
    if (const int channel = m_ready ? channelOf(id) : -1; channel >= 0) {
        Mix_Pause(channel);
    }
}

void MixerAudioEngine::resumeEffect(unsigned id) {
    if (const int channel = m_ready ? channelOf(id) : -1; channel >= 0) {
        Mix_Resume(channel);
    }
}

void MixerAudioEngine::stopAllEffects() {
    if (m_ready) {
        Mix_HaltChannel(-1);
    }
}

void MixerAudioEngine::pauseAllEffects() {
    if (m_ready) {
        Mix_Pause(-1);
    }
}

void MixerAudioEngine::resumeAllEffects() {
    if (m_ready) {
        // Channel -1 stands for all channels, so this also resumes effects that were paused singly
        // by pauseEffect.
        Mix_Resume(-1);
    }
}

void MixerAudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.f, 1.f);
    if (!m_ready) {
        return;
    }
    // Running sounds change at once because their gains were kept; idle channels are set too,
    // which does no harm.
    for (std::size_t i = 0; i < m_channelIds.size(); ++i) {
        applyChannelVolume(static_cast<int>(i));
    }
}

void MixerAudioEngine::preloadEffect(const std::string& file) {
    if (m_ready) {
        loadChunk(file);
    }
}

void MixerAudioEngine::unloadEffect(const std::string& file) {
    auto it = m_chunks.find(file);
    if (!m_ready || it == m_chunks.end()) {
        return;
    }
    // SDL_mixer must not free a chunk a channel still plays.
    for (std::size_t i = 0; i < m_channelIds.size(); ++i) {
        // Mix_GetChunk may also name a chunk that has already finished; halting an idle channel
        // has no effect.
        if (Mix_GetChunk(static_cast<int>(i)) == it->second) {
            Mix_HaltChannel(static_cast<int>(i));
        }
    }
    Mix_FreeChunk(it->second);
    m_chunks.erase(it);
}

void MixerAudioEngine::pauseAll() {
    pauseBackgroundMusic();
    pauseAllEffects();
}

void MixerAudioEngine::resumeAll() {
    resumeBackgroundMusic();
    resumeAllEffects();
}

void MixerAudioEngine::stopAll() {
    stopBackgroundMusic();
    stopAllEffects();
}

} // namespace engine::desktop
